// The PGS reader (display sets, their segments and what they show), the cut rules (which
// sets go out, moved where, which become epoch starts and what they carry, which new sets
// clear the screen) and the times of a cut against a plain model.
#include "cutlist/cutplan.h"
#include "pgs/displaysets.h"
#include "pgs/pgscut.h"
#include "pgs/pgsformat.h"
#include "pgs/pgswriter.h"
#include "pgsstream.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>

#include <algorithm>
#include <limits>

using namespace pgstest;

Q_DECLARE_METATYPE(QVector<qint64>)

namespace {

// QBuffer::setData copies the bytes into the buffer, so the const stream needs no local copy;
// problem reports the first fault, with offset -1 when there is none.
pgs::PgsStream readAll(const QByteArray &stream, pgs::StreamProblem &problem)
{
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    return pgs::readPgsStream(buffer, problem);
}

// The stream's cut as the writer writes it from the stream's read sets; false when it fails.
bool writeCut(const QByteArray &stream, const pgs::PgsStream &sets, const pgs::PgsCut &cut, QByteArray &written)
{
    QBuffer input;
    input.setData(stream);
    input.open(QIODevice::ReadOnly);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    // The output bytes are handed back even when the write fails.
    const bool ok = pgs::writePgsCut(input, sets, cut, output) == pgs::WriteResult::Written;
    written = output.data();
    return ok;
}

// Eight sets: subtitles at 1, 3, 4, 6 and 6.5 s (the last a palette-only update), the
// others clear. Only the first defines window 0, palette 0 and object 1.
QByteArray rulesStream()
{
    // Five of the eight sets show objects (0, 2, 3, 5 and 6), the total cutRules expects; set 3
    // shows object 2, which it defines itself, and set 6 carries the palette-only flag and palette
    // 1.
    return fullSet(1000, 1) + clearingSet(2000) + showingSet(3000, {1})
           + composition(ticks(4000), normal, {2}) + object(ticks(4000), 2, 0) + endOfSet(ticks(4000))
           + clearingSet(5000) + showingSet(6000, {1})
           + composition(ticks(6500), normal, {1}, true) + palette(ticks(6500), 1) + endOfSet(ticks(6500))
           + clearingSet(8000);
}

QString timeText(quint32 pts)
{
    // PTS are 90 kHz ticks; whole milliseconds print in ms, other values in ticks with a "t", so
    // 45000 prints "500" and 45001 prints "45001t".
    return pts % 90 ? QString::number(pts) + QStringLiteral("t") : QString::number(pts / 90);
}

// "I2@500E+o1+p0+w0": input set 2 at 500 ms, made an epoch start carrying object 1,
// palette 0 and window 0 ("R" instead of "E": rewritten, its composition state kept);
// "C@3500": a new clearing set.
QString described(const pgs::PgsCut &cut, const pgs::PgsStream &stream)
{
    QStringList words;
    for (const pgs::OutputSet &set : cut.sets) {
        if (set.kind == pgs::OutputSet::NewClearing) {
            words.append(QStringLiteral("C@") + timeText(set.pts));
            continue;
        }
        QString word = QStringLiteral("I%1@").arg(set.set) + timeText(set.pts);
        if (set.becomesEpochStart)
            word += QLatin1Char('E');
        else if (set.rewritten)
            word += QLatin1Char('R');
        QStringList carried;
        // Carried window entries are 9 bytes each (an id byte, then x, y, width and height as
        // 16-bit values), so every ninth byte is a window id.
        for (int at = 0; at < set.carriedWindows.size(); at += 9)
            carried.append(QStringLiteral("w%1").arg(int(uchar(set.carriedWindows.at(at)))));
        // carriedDefinitions index the stream's definitions; palettes print as "p", anything else
        // as "o".
        for (int definition : set.carriedDefinitions) {
            const pgs::Definition &carriedOne = stream.definitions.at(definition);
            carried.append((carriedOne.type == pds ? QStringLiteral("p%1") : QStringLiteral("o%1")).arg(carriedOne.id));
        }
        // Sorting makes the word independent of the order in which the cut lists windows, palettes
        // and objects.
        carried.sort();
        for (const QString &item : carried)
            word += QLatin1Char('+') + item;
        words.append(word);
    }
    return words.join(QLatin1Char(' '));
}

// "w0@0 p0@0 o1@0": the window, palette and object ids set `set` shows, each with the set
// that defined it.
QString uses(const pgs::PgsStream &stream, int set)
{
    QStringList words;
    for (int use : stream.sets.at(set).uses) {
        const pgs::Definition &definition = stream.definitions.at(use);
        // definedIn is the index of the set whose segments gave the id its definition.
        const char letter = definition.type == wds ? 'w' : definition.type == pds ? 'p' : 'o';
        words.append(QStringLiteral("%1%2@%3").arg(QLatin1Char(letter)).arg(definition.id).arg(definition.definedIn));
    }
    return words.join(QLatin1Char(' '));
}

} // namespace

class PgsTest : public QObject
{
    Q_OBJECT

private slots:
    void readerRefuses_data();
    void readerRefuses();
    void readerRefusesAStreamOfMoreThanAMillionSets();
    void readerHoldsEachSetInProportionToItsBytes();
    void readerRefusesAStreamPastWhatItMayHold();
    void readerResolvesWhatASetShows();
    void cutRules_data();
    void cutRules();
    void cutsOfCraftedStreams_data();
    void cutsOfCraftedStreams();
    void anObjectShownInManyRangesIsCarriedOnce();
    void fragmentsWithoutDataAreNotCarried();
    void aWindowCountPastAByteIsRefused();
    void aStreamThatChangedIsAReadFailure_data();
    void aStreamThatChangedIsAReadFailure();
    void aFileThatShrankIsAReadFailure();
    void cutTimesMatchAPlainModel();
    void movedDts_data();
    void movedDts();
    void writtenEpochStartRereadsAsAFullSet();
    void setsKeptAsTheyWereChangeOnlyInTheirTimes_data();
    void setsKeptAsTheyWereChangeOnlyInTheirTimes();
};

void PgsTest::readerRefuses_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QString>("what");
    const QByteArray first = fullSet(1000, 1);     // 32 + 23 + 20 + 28 + 13 = 116 bytes
    const QByteArray clearing = clearingSet(2000); // 24 + 23 + 13 = 60 bytes
    QTest::newRow("two good sets") << first + clearing << qint64(-1) << QString();
    QTest::newRow("empty stream") << QByteArray() << qint64(-1) << QString();
    QTest::newRow("bad magic in the second set") << first + QByteArray(clearing).replace(0, 1, "Q") << qint64(116)
                                                 << "no PG marker";
    // Twenty bytes hold the 13-byte header but not the 24-byte composition it announces.
    QTest::newRow("payload cut short") << first + clearing.left(20) << qint64(116) << "segment runs past the end of the stream";
    // Twelve bytes are one short of a segment header: "PG", PTS, DTS, type and a 16-bit size make
    // 13.
    QTest::newRow("header cut short") << first + clearing.left(12) << qint64(116)
                                      << "segment header runs past the end of the stream";
    // first.left(103) drops the first set's 13-byte end segment (116 - 13), so the next
    // composition arrives while that set is still open, at offset 103.
    QTest::newRow("composition inside an open set") << first.left(103) + clearing << qint64(103)
                                                    << "display set has no end segment";
    // clearing.left(47) keeps its composition and window (24 + 23) but not its end, so the fault
    // is reported where the stream stops, 116 + 47 = 163.
    QTest::newRow("stream ends inside a set") << first + clearing.left(47) << qint64(163) << "display set has no end segment";
    QTest::newRow("segment after the end segment") << first + palette(0, 0) << qint64(116)
                                                   << "palette definition outside a display set";
    QTest::newRow("composition shorter than its fixed fields")
        << segment(pcs, 0, 0, QByteArray(10, 0)) + endOfSet(0) << qint64(0) << "presentation composition too short";
    // Byte 23 is the object count, last of the composition's 11 fixed fields after the 13-byte
    // header; raising it to 2 asks for a second 8-byte entry that isn't there.
    QTest::newRow("composition lists more objects than it holds")
        << QByteArray(composition(0, epochStart, {1})).replace(23, 1, "\x02") + endOfSet(0) << qint64(0)
        << "presentation composition too short";
    // A window count of 2 with 9 bytes behind it holds only one window entry.
    QTest::newRow("window definition with fewer windows than it counts")
        << composition(0, epochStart, {}) + segment(wds, 0, 0, QByteArray(1, 2) + QByteArray(9, 0)) + endOfSet(0)
        << qint64(24) << "window definition too short";
    // 0x40 marks a last fragment, and no first fragment opened object 1.
    QTest::newRow("object fragment with no first part")
        << composition(0, epochStart, {}) + object(0, 1, 0, 0x40) + endOfSet(0) << qint64(24)
        << "object definition continues no object";
    QTest::newRow("unknown type") << composition(0, epochStart, {}) + segment(0x18, 0, 0, "x") + endOfSet(0)
                                  << qint64(24) << "unknown segment type 0x18";
    // A stray end segment ahead of the first set is skipped with no problem, while one between
    // sets (next row) is refused.
    QTest::newRow("a lone end segment before the first set is passed over") << endOfSet(0) + first + clearing
                                                                           << qint64(-1) << QString();
    QTest::newRow("an end segment between sets") << first + endOfSet(0) + clearing << qint64(116)
                                                 << "end of display set outside a display set";
}

void PgsTest::readerRefuses()
{
    QFETCH(QByteArray, stream);
    QFETCH(qint64, offset);
    QFETCH(QString, what);
    pgs::StreamProblem problem;
    const pgs::PgsStream read = readAll(stream, problem);
    QCOMPARE(problem.offset, offset);
    QCOMPARE(problem.what, what);
    // The reader returns sets only when it found no problem; the empty stream reads cleanly but
    // holds none.
    QCOMPARE(read.sets.size(), offset < 0 && !stream.isEmpty() ? 2 : 0);
}

void PgsTest::readerRefusesAStreamOfMoreThanAMillionSets()
{
    // The smallest set: a composition that shows nothing, then its end (24 + 13 bytes).
    const QByteArray set = composition(0, normal, {}) + endOfSet(0);
    QCOMPARE(set.size(), 37);
    QByteArray stream;
    stream.reserve(set.size() * 1000001);
    stream += composition(0, epochStart, {}) + endOfSet(0);
    for (int i = 1; i < 1000001; ++i)
        stream += set;
    pgs::StreamProblem problem;
    QVERIFY(readAll(stream, problem).sets.isEmpty());
    // The refusal lands at the start of set 1,000,001, which begins 37 × 1,000,000 bytes in, and
    // no set is returned.
    QCOMPARE(problem.offset, qint64(37) * 1000000);
    QCOMPARE(problem.what, QStringLiteral("more than 1000000 display sets"));
    // One set fewer reads.
    stream.chop(37);
    problem = pgs::StreamProblem();
    QCOMPARE(readAll(stream, problem).sets.size(), 1000000);
    QCOMPARE(problem.offset, qint64(-1));
}

void PgsTest::readerHoldsEachSetInProportionToItsBytes()
{
    // Sets that each show 255 objects in 255 windows, all defined once.
    QByteArray stream = crowdedComposition(0, epochStart, 255) + windows(0, 255) + endOfSet(0);
    const QByteArray set = crowdedComposition(0, normal, 255) + endOfSet(0);
    // A 13-byte header, 11 fixed bytes and 8 bytes per shown object, then a 13-byte end segment:
    // 2,077 bytes per set.
    QCOMPARE(set.size(), 13 + 11 + 255 * 8 + 13);
    for (int n = 0; n < 1000; ++n)
        stream += set;
    pgs::StreamProblem problem;
    const pgs::PgsStream read = readAll(stream, problem);
    QCOMPARE(problem.offset, qint64(-1));
    QCOMPARE(read.sets.size(), 1001);
    QCOMPARE(read.sets.last().uses.size(), 255); // its windows; no palette or object is defined
    // Memory held stays under three times the stream's bytes, though each of the 1,001 sets names
    // 255 windows.
    QVERIFY2(read.heldBytes < 3 * qint64(stream.size()), qPrintable(QString::number(read.heldBytes)));
}

void PgsTest::readerRefusesAStreamPastWhatItMayHold()
{
    // 70,000 such sets (148 MB) hold more than 256 MiB.
    const QByteArray set = crowdedComposition(0, normal, 255) + endOfSet(0);
    QByteArray stream;
    stream.reserve(set.size() * 70000);
    for (int n = 0; n < 70000; ++n)
        stream += set;
    pgs::StreamProblem problem;
    // Past the 256 MiB limit nothing is returned.
    QVERIFY(readAll(stream, problem).sets.isEmpty());
    QCOMPARE(problem.what, QStringLiteral("display sets take more than 256 MiB to hold"));
    // The refusal comes partway, at a set inside the stream, not after reading all of it.
    QVERIFY(problem.offset > 0 && problem.offset < stream.size());
}

void PgsTest::readerResolvesWhatASetShows()
{
    // Set 0 defines object 1 in three fragments; set 1 shows it; set 2 starts a new epoch,
    // so set 3, showing object 1 again, finds no definition of it.
    const quint32 t = ticks(1000);
    // Fragment flags 0x80, 0x00 and 0x40 mark the first, a middle and the last part, which the
    // reader joins into one definition of object 1.
    const QByteArray stream = composition(t, epochStart, {1}) + window(t) + palette(t, 0) + object(t, 1, 0, 0x80)
                              + object(t, 1, 0, 0x00) + object(t, 1, 0, 0x40) + endOfSet(t) // 0..
                              + showingSet(2000, {1}) + fullSet(3000, 2) + showingSet(4000, {1});
    pgs::StreamProblem problem;
    const pgs::PgsStream read = readAll(stream, problem);
    const QVector<pgs::DisplaySet> &sets = read.sets;
    QCOMPARE(problem.offset, qint64(-1));
    QCOMPARE(sets.size(), 4);
    QCOMPARE(sets.at(0).segments.size(), 7);
    QCOMPARE(sets.at(1).pts, ticks(2000));
    QVERIFY(sets.at(1).showsObjects());
    // Window 0, palette 0, object 1, as set 0 defined them.
    QCOMPARE(uses(read, 1), QStringLiteral("w0@0 p0@0 o1@0"));
    // Uses list the window, the palette, then the object, so index 2 is object 1's definition.
    const pgs::Definition &object = read.definitions.at(sets.at(1).uses.at(2));
    QCOMPARE(object.segments.size(), 3);
    QCOMPARE(object.segments.at(0).offset, qint64(32 + 23 + 20)); // after composition, window, palette
    // A new epoch: object 1 is no longer defined.
    QCOMPARE(uses(read, 3), QStringLiteral("w0@2 p0@2"));
}

void PgsTest::cutRules_data()
{
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("kept");
    // Output times are milliseconds on the cut's own timeline, so a set at 3 s in a range starting
    // at 2.5 s lands at 500.
    QTest::newRow("everything, nothing changes") << "00:00:00:000-00:00:10:000"
                                                 << "I0@1000 I1@2000 I2@3000 I3@4000 I4@5000 I5@6000 I6@6500 I7@8000" << 5;
    QTest::newRow("first set dropped: the next carries what it defined")
        << "00:00:02:500-00:00:10:000" << "I2@500E+o1+p0+w0 I3@1500 I4@2500 I5@3500 I6@4000 I7@5500" << 4;
    // Set 2 at 3 s would stay up until set 3 at 4 s, past the range end at 3.5 s, so a new
    // clearing set ends it at 3500; kept counts sets 0 and 2.
    QTest::newRow("range ends inside a subtitle") << "00:00:00:000-00:00:03:500" << "I0@1000 I1@2000 I2@3000 C@3500" << 2;
    // Set 1 at exactly the range end is written and clears set 0, so no new clearing set is
    // needed.
    QTest::newRow("input's clearing set at the range end") << "00:00:00:000-00:00:02:000" << "I0@1000 I1@2000" << 1;
    // The first range lasts 4500 ms, so set 0 at 1 s lands at 5500; set 5, first in the output,
    // becomes an epoch start, while set 0 gets no "E" and carries nothing.
    QTest::newRow("reordering; an epoch start carries nothing")
        << "00:00:05:500-00:00:10:000,00:00:00:000-00:00:01:500" << "I5@500E+o1+p0+w0 I6@1000 I7@2500 I0@5500 C@6000" << 3;
    // Set 6 lands at 6500 - 6200 = 300 and brings its own palette, so only the object and the
    // window are carried.
    QTest::newRow("palette-only update first: its own palette, the object and window carried")
        << "00:00:06:200-00:00:10:000" << "I6@300E+o1+w0 I7@1800" << 1;
    // The first range fills 0-2000 and the second follows it, so set 0 lands at 3000; sets 2 and
    // 3, already kept by the first range, aren't written again.
    QTest::newRow("overlapping: the first range in list order keeps")
        << "00:00:02:500-00:00:04:500,00:00:00:000-00:00:10:000"
        << "I2@500E+o1+p0+w0 I3@1500 C@2000 I0@3000 I1@4000 I5@8000 I6@8500 I7@10000" << 5;
    // The first range takes 3500 ms, so the second range's 6.5 s falls at 10000; set 6 there
    // belongs to the first range, so a new clearing set ends set 5 at 10000.
    QTest::newRow("next subtitle kept by another range: a new clearing set")
        << "00:00:06:500-00:00:10:000,00:00:00:000-00:00:07:000"
        << "I6@0E+o1+w0 I7@1500 I0@4500 I1@5500 I2@6500 I3@7500 I4@8500 I5@9500 C@10000" << 5;
    // No set's PTS falls between 9 and 10 s, so the cut is empty and kept is 0.
    QTest::newRow("keeps nothing") << "00:00:09:000-00:00:10:000" << "" << 0;
    // Set 1 redefines window 0 as it was; nothing else the run shows was redefined.
    QTest::newRow("a run whose decoder holds all it shows carries nothing")
        << "00:00:00:000-00:00:01:500,00:00:02:500-00:00:03:500" << "I0@1000 C@1500 I2@2000 C@2500" << 2;
}

void PgsTest::cutRules()
{
    QFETCH(QString, cutList);
    QFETCH(QString, output);
    QFETCH(int, kept);
    const QByteArray stream = rulesStream();
    pgs::StreamProblem problem;
    const pgs::PgsStream read = readAll(stream, problem);
    QCOMPARE(read.sets.size(), 8);
    const pgs::PgsCut cut = pgs::cutDisplaySets(read, CutPlan(cutList.split(QLatin1Char(',')), 90));
    QCOMPARE(described(cut, read), output);
    QCOMPARE(cut.kept, qint64(kept));
    // total counts the input sets that show objects, five here whatever the ranges.
    QCOMPARE(cut.total, qint64(5));
    QVERIFY(!cut.pastMaxTime);
}

void PgsTest::cutsOfCraftedStreams_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("output"); // as cutRules describes it; empty when refused
    const QByteArray openLast = fullSet(1000, 1) + clearingSet(2000) + showingSet(3000, {1});
    // Set 1 at 3 s sorts first; set 0 at 5 s has a next input set earlier than itself, so it ends
    // at once, with a clearing set at its own time.
    QTest::newRow("times that go back: every kept subtitle ends")
        << fullSet(5000, 1) + fullSet(3000, 2) + clearingSet(7000) << "00:00:00:000-00:00:15:000"
        << "I1@3000 C@5000 I0@5000 C@5000";
    // PTS are 32-bit 90 kHz ticks, so the PGS maximum is about 13.25 hours; a range reaching past
    // it leaves the last subtitle without a clearing set.
    QTest::newRow("an open last subtitle, a range past the PGS maximum: stays open")
        << openLast << "00:00:00:000-23:59:59:999" << "I0@1000 I1@2000 I2@3000";
    QTest::newRow("an open last subtitle, a range inside it: ends at the range's end")
        << openLast << "00:00:00:000-00:00:10:000" << "I0@1000 I1@2000 I2@3000 C@10000";
    // The first range lasts about 14 hours, so the second range's sets would start past the
    // maximum and the cut is refused with pastMaxTime.
    QTest::newRow("an open last subtitle moved past the PGS maximum: refused")
        << openLast << "10:00:00:000-23:59:59:999,00:00:00:000-00:00:10:000" << "";
    // Set 1, dropped, redefined object 1; set 2 keeps its composition state ("R") and carries
    // object 1 as set 1 defined it.
    QTest::newRow("a dropped set redefined the object: carried")
        << fullSet(1000, 1) + composition(ticks(2000), normal, {1}) + object(ticks(2000), 1, 1) + endOfSet(ticks(2000))
               + showingSet(3000, {1})
        << "00:00:00:000-00:00:01:500,00:00:02:500-00:00:04:000" << "I0@1000 C@1500 I2@2000R+o1 C@3000";
    // Set 3's epoch start empties the decoder: set 2 needs palette 0 and object 1 again (its
    // window 0 is defined as set 3 defined it).
    QTest::newRow("an epoch start between: carried again")
        << fullSet(1000, 1) + showingSet(2000, {1}) + showingSet(2500, {1}) + fullSet(3000, 2)
        << "00:00:02:000-00:00:02:400,00:00:03:000-00:00:04:000,00:00:02:400-00:00:03:000"
        << "I1@0E+o1+p0+w0 C@400 I3@400 C@1400 I2@1500R+o1+p0 C@2000";
}

void PgsTest::cutsOfCraftedStreams()
{
    QFETCH(QByteArray, stream);
    QFETCH(QString, cutList);
    QFETCH(QString, output);
    pgs::StreamProblem problem;
    const pgs::PgsStream read = readAll(stream, problem);
    QCOMPARE(problem.offset, qint64(-1));
    const pgs::PgsCut cut = pgs::cutDisplaySets(read, CutPlan(cutList.split(QLatin1Char(',')), 90));
    // A cut is refused exactly when its times pass the maximum; only the others are described.
    QCOMPARE(cut.pastMaxTime, output.isEmpty());
    if (!output.isEmpty())
        QCOMPARE(described(cut, read), output);
}

// One 480 KB object shown by 200 sets, cut by 100 ranges of one set each: its 9 fragments
// go out once, with the first set.
void PgsTest::anObjectShownInManyRangesIsCarriedOnce()
{
    QByteArray stream = composition(0, epochStart, {1}) + window(0) + palette(0, 0)
                        + fragmentedObject(0, 1, 8, 60000) + endOfSet(0);
    QStringList cutList;
    for (int n = 1; n <= 200; ++n) {
        stream += showingSet(1000 * n, {1});
        // Only even seconds get a range, from n s to n s + 500 ms, each holding just set n, so 100
        // of the 200 showing sets are kept.
        if (n % 2 == 0)
            cutList.append(QTime(0, 0).addMSecs(1000 * n).toString(QStringLiteral("hh:mm:ss:zzz")) + QLatin1Char('-')
                           + QTime(0, 0).addMSecs(1000 * n + 500).toString(QStringLiteral("hh:mm:ss:zzz")));
    }
    pgs::StreamProblem problem;
    const pgs::PgsStream read = readAll(stream, problem);
    const pgs::PgsCut cut = pgs::cutDisplaySets(read, CutPlan(cutList, 90));
    QCOMPARE(cut.kept, qint64(100));
    QByteArray written;
    QVERIFY(writeCut(stream, read, cut, written));
    // The object's 9 fragments are written once, with the first kept set, not once per range.
    QCOMPARE(segmentCount(written, ods), 9);
    // 100 kept subtitles and the 100 clearing sets that end them at each range's end.
    QCOMPARE(segmentCount(written, pcs), 200); // each subtitle and its clearing set
    // pgsCutSize with no limit must predict the written size to the byte.
    QCOMPARE(pgs::pgsCutSize(read, cut, std::numeric_limits<qint64>::max()), qint64(written.size()));
    QVERIFY(written.size() < 2 * stream.size());
}

// An object in a first fragment, 5,000 that carry nothing, and a last one that carries
// nothing: carried as its first and last.
void PgsTest::fragmentsWithoutDataAreNotCarried()
{
    const QByteArray stream = composition(0, epochStart, {1}) + window(0) + palette(0, 0) + fragmentedObject(0, 1, 5001, 0)
                              + endOfSet(0) + showingSet(1000, {1});
    pgs::StreamProblem problem;
    const pgs::PgsStream read = readAll(stream, problem);
    const pgs::PgsCut cut = pgs::cutDisplaySets(read, CutPlan({QStringLiteral("00:00:00:500-00:00:02:000")}, 90));
    // Set 0 is dropped, so set 1 lands at 500 as an epoch start carrying window, palette and
    // object.
    QCOMPARE(described(cut, read), QStringLiteral("I1@500E+o1+p0+w0 C@1500"));
    QByteArray written;
    QVERIFY(writeCut(stream, read, cut, written));
    QCOMPARE(segmentCount(written, ods), 2);
    // It reads back as the same object: its first fragment, then its last.
    const pgs::PgsStream reread = readAll(written, problem);
    QCOMPARE(problem.offset, qint64(-1));
    QCOMPARE(uses(reread, 0), QStringLiteral("w0@0 p0@0 o1@0"));
    // The reread object is made of exactly two segments, its first and last fragments, and
    // resolves as set 0's own definitions.
    QCOMPARE(reread.definitions.at(reread.sets.at(0).uses.at(2)).segments.size(), 2);
}

// Set 1 defines 256 windows in two segments; cut from it, it becomes an epoch start whose
// one window definition can't count them.
void PgsTest::aWindowCountPastAByteIsRefused()
{
    const quint32 t = ticks(1000);
    const QByteArray first = fullSet(0, 2);
    const QByteArray stream = first + composition(t, normal, {1}) + windows(t, 256) + palette(t, 0) + object(t, 1, 0)
                              + endOfSet(t);
    pgs::StreamProblem problem;
    const pgs::PgsStream read = readAll(stream, problem);
    QCOMPARE(problem.offset, qint64(-1));
    // With set 0 dropped, set 1 becomes an epoch start whose single window definition would need a
    // count of 256, past one byte; the problem points at set 1's offset, right after the first
    // set.
    pgs::PgsCut cut = pgs::cutDisplaySets(read, CutPlan({QStringLiteral("00:00:00:500-00:00:02:000")}, 90));
    QCOMPARE(cut.problem.offset, qint64(first.size()));
    QCOMPARE(cut.problem.what, QStringLiteral("a cut set would define more than 255 windows"));
    // Kept with the set before it, it is copied as it stood.
    cut = pgs::cutDisplaySets(read, CutPlan({QStringLiteral("00:00:00:000-00:00:02:000")}, 90));
    // Kept together with set 0, set 1 needs no rewriting and no problem is reported.
    QCOMPARE(cut.problem.offset, qint64(-1));
}

void PgsTest::aStreamThatChangedIsAReadFailure_data()
{
    QTest::addColumn<QByteArray>("changed");
    const QByteArray stream = rulesStream();
    // Thirty bytes off the end leave the writer short of bytes the read recorded.
    QTest::newRow("shorter") << stream.left(stream.size() - 30);
    // Offset 116 + 11 is the 16-bit size field of the second set's first segment header; a changed
    // size no longer matches what was read.
    QTest::newRow("a segment's size changed") << QByteArray(stream).replace(116 + 11, 2, QByteArray("\x00\x05", 2));
}

void PgsTest::aStreamThatChangedIsAReadFailure()
{
    QFETCH(QByteArray, changed);
    const QByteArray stream = rulesStream();
    pgs::StreamProblem problem;
    const pgs::PgsStream read = readAll(stream, problem);
    const pgs::PgsCut cut = pgs::cutDisplaySets(read, CutPlan({QStringLiteral("00:00:00:000-00:00:10:000")}, 90));
    QBuffer input;
    input.setData(changed);
    input.open(QIODevice::ReadOnly);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    // The writer must report ReadFailed rather than write from bytes that differ from what readAll
    // saw.
    QCOMPARE(int(pgs::writePgsCut(input, read, cut, output)), int(pgs::WriteResult::ReadFailed));
}

void PgsTest::aFileThatShrankIsAReadFailure()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("film.sup"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rulesStream());
    file.close();
    // The cut is prepared against the whole file; the file is then cut to 100 bytes before the
    // write.
    const PreparedCut cut = preparePgsCut(path, {QStringLiteral("00:00:00:000-00:00:10:000")});
    QCOMPARE(cut.problem.kind, InputProblem::None);
    QVERIFY(file.resize(100));
    QFile output(folder.filePath(QStringLiteral("out.sup")));
    QVERIFY(output.open(QIODevice::WriteOnly));
    QVERIFY(!cut.write(output));
    // write returns false and inputFailed records that the failure came from the input side.
    QVERIFY(*cut.inputFailed);
}

void PgsTest::cutTimesMatchAPlainModel()
{
    // A fixed seed keeps the 300 rounds the same on every run, so a failing cut list printed by a
    // message can be replayed.
    QRandomGenerator random(14);
    for (int round = 0; round < 300; ++round) {
        // Sets at odd ticks; each shows an object or clears.
        QByteArray stream;
        QVector<qint64> times;
        QVector<bool> shows;
        qint64 t = random.bounded(100000);
        const int count = 1 + random.bounded(12);
        for (int i = 0; i < count; ++i) {
            const bool subtitle = random.bounded(3) > 0;
            // Sets are built with PTS 0; their times are set afterwards on the read sets, which
            // are what the cut works from.
            stream += subtitle ? fullSet(0, 1) : clearingSet(0);
            times.append(t);
            shows.append(subtitle);
            // Steps of at least one tick keep the input times strictly increasing.
            t += 1 + random.bounded(200000);
        }
        pgs::StreamProblem problem;
        pgs::PgsStream read = readAll(stream, problem);
        QVector<pgs::DisplaySet> &sets = read.sets;
        for (int i = 0; i < sets.size(); ++i)
            sets[i].pts = quint32(times.at(i));
        QStringList cutList;
        QVector<QPair<qint64, qint64>> ranges;
        for (int r = 1 + random.bounded(4); r > 0; --r) {
            // Starts and ends are whole milliseconds up to the last time, ends never before
            // starts, so a range can be empty; the model keeps them in ticks, 90 per ms.
            const qint64 start = random.bounded(int(t / 90 + 1));
            const qint64 end = start + random.bounded(int(t / 90 + 1));
            ranges.append({start * 90, end * 90});
            cutList.append(QStringLiteral("%1-%2").arg(QTime(0, 0).addMSecs(int(start)).toString(QStringLiteral("hh:mm:ss:zzz")),
                                                       QTime(0, 0).addMSecs(int(end)).toString(QStringLiteral("hh:mm:ss:zzz"))));
        }
        // The model: start and end of every kept subtitle, by new start, ties in input order.
        struct Kept { qint64 start, end; int index; };
        QVector<Kept> model;
        for (int i = 0; i < count; ++i) {
            if (!shows.at(i))
                continue;
            qint64 before = 0;
            for (const auto &range : ranges) {
                // A subtitle belongs to the first range in list order whose half-open span holds
                // its time: a time equal to the range's end is outside it.
                if (range.first <= times.at(i) && times.at(i) < range.second) {
                    // shift moves a range's start to where the earlier ranges end: with ranges [0,
                    // 9000) and [18000, 27000) in ticks, a subtitle at 20000 gets before 9000 and
                    // shift -9000, so it starts at 11000.
                    const qint64 shift = before - range.first;
                    // A subtitle ends at the next input set or at its range's end, whichever comes
                    // first; the last set ends at the range end.
                    const qint64 end = i + 1 < count ? qMin(times.at(i + 1), range.second) : range.second;
                    model.append({times.at(i) + shift, qMax(times.at(i), end) + shift, i});
                    break;
                }
                before += range.second - range.first;
            }
        }
        // stable_sort keeps input order among subtitles that share a new start.
        std::stable_sort(model.begin(), model.end(), [](const Kept &a, const Kept &b) { return a.start < b.start; });

        const pgs::PgsCut cut = pgs::cutDisplaySets(read, CutPlan(cutList, 90));
        QVector<Kept> written;
        for (int o = 0; o < cut.sets.size(); ++o) {
            const pgs::OutputSet &set = cut.sets.at(o);
            // Output PTS must never go down.
            if (o > 0)
                QVERIFY(cut.sets.at(o - 1).pts <= set.pts);
            // Each written subtitle ends at the next output set's PTS, or -1 when it is the last
            // set.
            if (set.kind == pgs::OutputSet::InputSet && sets.at(set.set).showsObjects())
                written.append({set.pts, o + 1 < cut.sets.size() ? qint64(cut.sets.at(o + 1).pts) : -1, set.set});
        }
        QCOMPARE(written.size(), model.size());
        for (int k = 0; k < model.size(); ++k) {
            const QString where = cutList.join(QLatin1Char(',')) + QStringLiteral(", subtitle %1").arg(model.at(k).index);
            QVERIFY2(written.at(k).index == model.at(k).index, qPrintable(where));
            QVERIFY2(written.at(k).start == model.at(k).start, qPrintable(where));
            QVERIFY2(written.at(k).end == model.at(k).end, qPrintable(where));
        }
    }
}

void PgsTest::movedDts_data()
{
    QTest::addColumn<quint32>("dts");
    QTest::addColumn<qint64>("shift");
    QTest::addColumn<qint64>("pts"); // moved PTS of the segment
    QTest::addColumn<qint64>("moved");
    // 9000 - 4000 = 5000, still before the PTS 6000.
    QTest::newRow("moves by the shift") << quint32(9000) << qint64(-4000) << qint64(6000) << qint64(5000);
    // A DTS of 0 stays 0 whatever the shift.
    QTest::newRow("0 stays 0") << quint32(0) << qint64(4000) << qint64(6000) << qint64(0);
    // 3000 - 4000 would be negative, so it becomes 0.
    QTest::newRow("below 0 becomes 0") << quint32(3000) << qint64(-4000) << qint64(100) << qint64(0);
    // Unshifted, 9000 lies after the PTS 8000, so it is pulled back to 8000.
    QTest::newRow("never after its PTS") << quint32(9000) << qint64(0) << qint64(8000) << qint64(8000);
}

void PgsTest::movedDts()
{
    QFETCH(quint32, dts);
    QFETCH(qint64, shift);
    QFETCH(qint64, pts);
    QFETCH(qint64, moved);
    QCOMPARE(pgs::movedDts(dts, shift, pts), moved);
}

void PgsTest::writtenEpochStartRereadsAsAFullSet()
{
    // The palette-only update at 6.5 s kept alone: an epoch start, no palette-only flag,
    // the window, its own palette and the object it shows.
    const QByteArray stream = rulesStream();
    pgs::StreamProblem problem;
    const pgs::PgsStream sets = readAll(stream, problem);
    // Kept alone from 6.2 to 6.9 s, set 6 lands at 6500 - 6200 = 300 ms, and a new clearing set
    // comes at 700.
    const pgs::PgsCut cut = pgs::cutDisplaySets(sets, CutPlan({QStringLiteral("00:00:06:200-00:00:06:900")}, 90));
    QByteArray bytes;
    QVERIFY(writeCut(stream, sets, cut, bytes));

    const pgs::PgsStream rereadStream = readAll(bytes, problem);
    const QVector<pgs::DisplaySet> &written = rereadStream.sets;
    QCOMPARE(problem.offset, qint64(-1));
    QCOMPARE(written.size(), 2);
    QCOMPARE(written.at(0).pts, ticks(300));
    QCOMPARE(int(written.at(0).state), int(epochStart));
    QVERIFY(!written.at(0).paletteOnly);
    QVector<quint8> types;
    for (const pgs::SegmentRef &segment : written.at(0).segments)
        types.append(segment.type);
    // The epoch start holds its window, then the object, then its own palette, then the end
    // segment.
    QCOMPARE(types, (QVector<quint8>{pcs, wds, ods, pds, end}));
    QCOMPARE(uses(rereadStream, 0), QStringLiteral("w0@0 p0@0 o1@0"));
    // A new clearing set at the range's end: no objects, the window in use.
    QCOMPARE(written.at(1).pts, ticks(700));
    QVERIFY(!written.at(1).showsObjects());
    // window(0).mid(14) skips the 13-byte header and the window count, leaving the single 9-byte
    // window entry the clearing set keeps in use.
    QCOMPARE(written.at(1).windows, window(0).mid(14));
}

void PgsTest::setsKeptAsTheyWereChangeOnlyInTheirTimes_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<int>("setCount");

    // An object of 18 fragments, more than the writer's block of 256 KiB.
    const quint32 t = ticks(2000);
    QByteArray big = composition(t, normal, {2}, false, t - 900);
    for (int i = 0; i < 18; ++i) {
        // Object id 2, version 0 and the sequence flag: 0x80 on the first fragment, 0x40 on the
        // last, 0 between.
        QByteArray payload = be16(2) + char(0) + char(i == 0 ? 0x80 : i == 17 ? 0x40 : 0);
        payload += QByteArray(60000, char('a' + i));
        big += segment(ods, t, t - 900, payload);
    }
    big += endOfSet(t);
    // Three sets: the full set, the big one and the clearing set.
    QTest::newRow("a set larger than a block") << fullSet(1000, 1) + big + clearingSet(3000) << 3;

    // Sets of 50 KB that follow each other, 600 KB in all: read in runs of whole sets.
    QByteArray many;
    for (int i = 0; i < 12; ++i) {
        const quint32 pts = ticks(1000 + 1000 * i);
        // Each object is one fragment (0xC0, first and last at once), 250 by 200, with 50,000
        // bytes of data.
        QByteArray payload = be16(i) + char(0) + char(0xC0) + QByteArray("\x00\xc3\x58", 3) + be16(250) + be16(200);
        payload += QByteArray(50000, char('a' + i));
        many += composition(pts, i == 0 ? epochStart : normal, {i}, false, pts - 900) + window(pts) + palette(pts, 0)
                + segment(ods, pts, pts - 900, payload) + endOfSet(pts);
    }
    // Twelve sets and the closing clearing set make 13.
    QTest::newRow("sets past a block, one after the other") << many + clearingSet(14000) << 13;
}

void PgsTest::setsKeptAsTheyWereChangeOnlyInTheirTimes()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, setCount);
    pgs::StreamProblem problem;
    const pgs::PgsStream sets = readAll(stream, problem);
    QCOMPARE(sets.sets.size(), setCount);
    // The single range from 0.5 s to 60 s keeps every set, each moved 500 ms earlier.
    const pgs::PgsCut cut = pgs::cutDisplaySets(sets, CutPlan({QStringLiteral("00:00:00:500-00:01:00:000")}, 90));
    QByteArray written;
    QVERIFY(writeCut(stream, sets, cut, written));

    // Every PTS 500 ms (45,000 ticks) earlier, every DTS too unless it is 0; nothing else differs.
    QByteArray expected = stream;
    // Steps through segment headers by their size field at byte 11: each segment is 13 header
    // bytes plus that size, with PTS at byte 2 and DTS at byte 6.
    for (int at = 0; at < expected.size(); at += 13 + qFromBigEndian<quint16>(expected.constData() + at + 11)) {
        const quint32 pts = qFromBigEndian<quint32>(expected.constData() + at + 2);
        const quint32 dts = qFromBigEndian<quint32>(expected.constData() + at + 6);
        qToBigEndian<quint32>(pts - 45000, expected.data() + at + 2);
        // A DTS of 0 stays 0, as movedDts keeps it.
        qToBigEndian<quint32>(dts == 0 ? 0 : dts - 45000, expected.data() + at + 6);
    }
    QCOMPARE(written.size(), expected.size());
    // Byte-for-byte equality: no payload changes, only the times in the headers.
    QVERIFY(written == expected);
    // pgsCutSize must predict this size exactly as well.
    QCOMPARE(pgs::pgsCutSize(sets, cut, std::numeric_limits<qint64>::max()), qint64(written.size()));
}

QTEST_GUILESS_MAIN(PgsTest)
#include "tst_pgs.moc"
