// The PGS reader (display sets, their segments and what they show), the cut rules (which
// sets go out, moved where, which become epoch starts and what they carry, which new sets
// clear the screen) and the times of a cut against a plain model.
#include "cutlist/cutplan.h"
#include "pgs/displaysets.h"
#include "pgs/pgscut.h"
#include "pgs/pgswriter.h"
#include "pgsstream.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>
#include <QTime>

#include <algorithm>

using namespace pgstest;

Q_DECLARE_METATYPE(QVector<qint64>)

namespace {

QVector<pgs::DisplaySet> readAll(const QByteArray &stream, pgs::StreamProblem &problem)
{
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    return pgs::readDisplaySets(buffer, problem);
}

// The stream's cut as the writer writes it from the stream's read sets; false when it fails.
bool writeCut(const QByteArray &stream, const QVector<pgs::DisplaySet> &sets, const pgs::PgsCut &cut,
              QByteArray &written)
{
    QBuffer input;
    input.setData(stream);
    input.open(QIODevice::ReadOnly);
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    const bool ok = pgs::writePgsCut(input, sets, cut, output);
    written = output.data();
    return ok;
}

// Eight sets: subtitles at 1, 3, 4, 6 and 6.5 s (the last a palette-only update), the
// others clear. Only the first defines window 0, palette 0 and object 1.
QByteArray rulesStream()
{
    return fullSet(1000, 1) + clearingSet(2000) + showingSet(3000, {1})
           + composition(ticks(4000), normal, {2}) + object(ticks(4000), 2, 0) + endOfSet(ticks(4000))
           + clearingSet(5000) + showingSet(6000, {1})
           + composition(ticks(6500), normal, {1}, true) + palette(ticks(6500), 1) + endOfSet(ticks(6500))
           + clearingSet(8000);
}

QString timeText(quint32 pts)
{
    return pts % 90 ? QString::number(pts) + QStringLiteral("t") : QString::number(pts / 90);
}

// "I2@500E+o1+p0+w0": input set 2 at 500 ms, made an epoch start carrying object 1,
// palette 0 and window 0; "C@3500": a new clearing set.
QString described(const pgs::PgsCut &cut, const QByteArray &stream)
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
        QStringList carried;
        for (int at = 0; at < set.carriedWindows.size(); at += 9)
            carried.append(QStringLiteral("w%1").arg(int(uchar(set.carriedWindows.at(at)))));
        for (const pgs::SegmentRef &segment : set.carriedSegments) {
            const QByteArray payload = stream.mid(int(segment.offset) + 13, 2);
            if (segment.type == pds)
                carried.append(QStringLiteral("p%1").arg(int(uchar(payload.at(0)))));
            else
                carried.append(QStringLiteral("o%1").arg(qFromBigEndian<quint16>(payload.constData())));
        }
        carried.sort();
        for (const QString &item : carried)
            word += QLatin1Char('+') + item;
        words.append(word);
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
    void readerResolvesWhatASetShows();
    void cutRules_data();
    void cutRules();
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
    QTest::newRow("payload cut short") << first + clearing.left(20) << qint64(116) << "segment runs past the end of the stream";
    QTest::newRow("header cut short") << first + clearing.left(12) << qint64(116)
                                      << "segment header runs past the end of the stream";
    QTest::newRow("composition inside an open set") << first.left(103) + clearing << qint64(103)
                                                    << "display set has no end segment";
    QTest::newRow("stream ends inside a set") << first + clearing.left(47) << qint64(163) << "display set has no end segment";
    QTest::newRow("segment after the end segment") << first + palette(0, 0) << qint64(116)
                                                   << "palette definition outside a display set";
    QTest::newRow("composition shorter than its fixed fields")
        << segment(pcs, 0, 0, QByteArray(10, 0)) + endOfSet(0) << qint64(0) << "presentation composition too short";
    QTest::newRow("composition lists more objects than it holds")
        << QByteArray(composition(0, epochStart, {1})).replace(23, 1, "\x02") + endOfSet(0) << qint64(0)
        << "presentation composition too short";
    QTest::newRow("window definition with fewer windows than it counts")
        << composition(0, epochStart, {}) + segment(wds, 0, 0, QByteArray(1, 2) + QByteArray(9, 0)) + endOfSet(0)
        << qint64(24) << "window definition too short";
    QTest::newRow("object fragment with no first part")
        << composition(0, epochStart, {}) + object(0, 1, 0, 0x40) + endOfSet(0) << qint64(24)
        << "object definition continues no object";
    QTest::newRow("unknown type") << composition(0, epochStart, {}) + segment(0x18, 0, 0, "x") + endOfSet(0)
                                  << qint64(24) << "unknown segment type 0x18";
}

void PgsTest::readerRefuses()
{
    QFETCH(QByteArray, stream);
    QFETCH(qint64, offset);
    QFETCH(QString, what);
    pgs::StreamProblem problem;
    const QVector<pgs::DisplaySet> sets = readAll(stream, problem);
    QCOMPARE(problem.offset, offset);
    QCOMPARE(problem.what, what);
    QCOMPARE(sets.size(), offset < 0 && !stream.isEmpty() ? 2 : 0);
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
    QVERIFY(readAll(stream, problem).isEmpty());
    QCOMPARE(problem.offset, qint64(37) * 1000000);
    QCOMPARE(problem.what, QStringLiteral("more than 1000000 display sets"));
    // One set fewer reads.
    stream.chop(37);
    problem = pgs::StreamProblem();
    QCOMPARE(readAll(stream, problem).size(), 1000000);
    QCOMPARE(problem.offset, qint64(-1));
}

void PgsTest::readerResolvesWhatASetShows()
{
    // Set 0 defines object 1 in three fragments; set 1 shows it; set 2 starts a new epoch,
    // so set 3, showing object 1 again, finds no definition of it.
    const quint32 t = ticks(1000);
    const QByteArray stream = composition(t, epochStart, {1}) + window(t) + palette(t, 0) + object(t, 1, 0, 0x80)
                              + object(t, 1, 0, 0x00) + object(t, 1, 0, 0x40) + endOfSet(t) // 0..
                              + showingSet(2000, {1}) + fullSet(3000, 2) + showingSet(4000, {1});
    pgs::StreamProblem problem;
    const QVector<pgs::DisplaySet> sets = readAll(stream, problem);
    QCOMPARE(problem.offset, qint64(-1));
    QCOMPARE(sets.size(), 4);
    QCOMPARE(sets.at(0).segments.size(), 7);
    QCOMPARE(sets.at(1).pts, ticks(2000));
    QVERIFY(sets.at(1).showsObjects());
    QCOMPARE(sets.at(1).definitionUses.size(), 2); // palette 0, object 1
    const pgs::DefinitionUse &objectUse = sets.at(1).definitionUses.at(1);
    QCOMPARE(objectUse.definedIn, 0);
    QCOMPARE(objectUse.segments.size(), 3);
    QCOMPARE(objectUse.segments.at(0).offset, qint64(32 + 23 + 20)); // after composition, window, palette
    QCOMPARE(sets.at(1).windowUses.size(), 1);
    QCOMPARE(sets.at(1).windowUses.at(0).definedIn, 0);
    QCOMPARE(sets.at(3).definitionUses.at(0).definedIn, 2); // palette 0 of the new epoch
    QCOMPARE(sets.at(3).definitionUses.at(1).definedIn, -1);
    QCOMPARE(sets.at(3).windowUses.at(0).definedIn, 2);
}

void PgsTest::cutRules_data()
{
    QTest::addColumn<QString>("cutList");
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("kept");
    QTest::newRow("everything, nothing changes") << "00:00:00:000-00:00:10:000"
                                                 << "I0@1000 I1@2000 I2@3000 I3@4000 I4@5000 I5@6000 I6@6500 I7@8000" << 5;
    QTest::newRow("first set dropped: the next carries what it defined")
        << "00:00:02:500-00:00:10:000" << "I2@500E+o1+p0+w0 I3@1500 I4@2500 I5@3500 I6@4000 I7@5500" << 4;
    QTest::newRow("range ends inside a subtitle") << "00:00:00:000-00:00:03:500" << "I0@1000 I1@2000 I2@3000 C@3500" << 2;
    QTest::newRow("input's clearing set at the range end") << "00:00:00:000-00:00:02:000" << "I0@1000 I1@2000" << 1;
    QTest::newRow("reordering; an epoch start carries nothing")
        << "00:00:05:500-00:00:10:000,00:00:00:000-00:00:01:500" << "I5@500E+o1+p0+w0 I6@1000 I7@2500 I0@5500 C@6000" << 3;
    QTest::newRow("palette-only update first: its own palette, the object and window carried")
        << "00:00:06:200-00:00:10:000" << "I6@300E+o1+w0 I7@1800" << 1;
    QTest::newRow("overlapping: the first range in list order keeps")
        << "00:00:02:500-00:00:04:500,00:00:00:000-00:00:10:000"
        << "I2@500E+o1+p0+w0 I3@1500 C@2000 I0@3000 I1@4000 I5@8000E+o1+p0+w0 I6@8500 I7@10000" << 5;
    QTest::newRow("next subtitle kept by another range: a new clearing set")
        << "00:00:06:500-00:00:10:000,00:00:00:000-00:00:07:000"
        << "I6@0E+o1+w0 I7@1500 I0@4500 I1@5500 I2@6500 I3@7500 I4@8500 I5@9500 C@10000" << 5;
    QTest::newRow("keeps nothing") << "00:00:09:000-00:00:10:000" << "" << 0;
}

void PgsTest::cutRules()
{
    QFETCH(QString, cutList);
    QFETCH(QString, output);
    QFETCH(int, kept);
    const QByteArray stream = rulesStream();
    pgs::StreamProblem problem;
    const QVector<pgs::DisplaySet> sets = readAll(stream, problem);
    QCOMPARE(sets.size(), 8);
    const pgs::PgsCut cut = pgs::cutDisplaySets(sets, CutPlan(cutList.split(QLatin1Char(',')), 90));
    QCOMPARE(described(cut, stream), output);
    QCOMPARE(cut.kept, qint64(kept));
    QCOMPARE(cut.total, qint64(5));
    QVERIFY(!cut.pastMaxTime);
}

void PgsTest::cutTimesMatchAPlainModel()
{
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
            stream += subtitle ? fullSet(0, 1) : clearingSet(0);
            times.append(t);
            shows.append(subtitle);
            t += 1 + random.bounded(200000);
        }
        pgs::StreamProblem problem;
        QVector<pgs::DisplaySet> sets = readAll(stream, problem);
        for (int i = 0; i < sets.size(); ++i)
            sets[i].pts = quint32(times.at(i));
        QStringList cutList;
        QVector<QPair<qint64, qint64>> ranges;
        for (int r = 1 + random.bounded(4); r > 0; --r) {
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
                if (range.first <= times.at(i) && times.at(i) < range.second) {
                    const qint64 shift = before - range.first;
                    const qint64 end = i + 1 < count ? qMin(times.at(i + 1), range.second) : range.second;
                    model.append({times.at(i) + shift, qMax(times.at(i), end) + shift, i});
                    break;
                }
                before += range.second - range.first;
            }
        }
        std::stable_sort(model.begin(), model.end(), [](const Kept &a, const Kept &b) { return a.start < b.start; });

        const pgs::PgsCut cut = pgs::cutDisplaySets(sets, CutPlan(cutList, 90));
        QVector<Kept> written;
        for (int o = 0; o < cut.sets.size(); ++o) {
            const pgs::OutputSet &set = cut.sets.at(o);
            if (o > 0)
                QVERIFY(cut.sets.at(o - 1).pts <= set.pts);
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
    QTest::newRow("moves by the shift") << quint32(9000) << qint64(-4000) << qint64(6000) << qint64(5000);
    QTest::newRow("0 stays 0") << quint32(0) << qint64(4000) << qint64(6000) << qint64(0);
    QTest::newRow("below 0 becomes 0") << quint32(3000) << qint64(-4000) << qint64(100) << qint64(0);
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
    const QVector<pgs::DisplaySet> sets = readAll(stream, problem);
    const pgs::PgsCut cut = pgs::cutDisplaySets(sets, CutPlan({QStringLiteral("00:00:06:200-00:00:06:900")}, 90));
    QByteArray bytes;
    QVERIFY(writeCut(stream, sets, cut, bytes));

    const QVector<pgs::DisplaySet> written = readAll(bytes, problem);
    QCOMPARE(problem.offset, qint64(-1));
    QCOMPARE(written.size(), 2);
    QCOMPARE(written.at(0).pts, ticks(300));
    QCOMPARE(int(written.at(0).state), int(epochStart));
    QVERIFY(!written.at(0).paletteOnly);
    QVector<quint8> types;
    for (const pgs::SegmentRef &segment : written.at(0).segments)
        types.append(segment.type);
    QCOMPARE(types, (QVector<quint8>{pcs, wds, ods, pds, end}));
    QCOMPARE(written.at(0).definitionUses.at(0).definedIn, 0);
    QCOMPARE(written.at(0).definitionUses.at(1).definedIn, 0);
    QCOMPARE(written.at(0).windowUses.at(0).definedIn, 0);
    // A new clearing set at the range's end: no objects, the window in use.
    QCOMPARE(written.at(1).pts, ticks(700));
    QVERIFY(!written.at(1).showsObjects());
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
        QByteArray payload = be16(2) + char(0) + char(i == 0 ? 0x80 : i == 17 ? 0x40 : 0);
        payload += QByteArray(60000, char('a' + i));
        big += segment(ods, t, t - 900, payload);
    }
    big += endOfSet(t);
    QTest::newRow("a set larger than a block") << fullSet(1000, 1) + big + clearingSet(3000) << 3;

    // Sets of 50 KB that follow each other, 600 KB in all: read in runs of whole sets.
    QByteArray many;
    for (int i = 0; i < 12; ++i) {
        const quint32 pts = ticks(1000 + 1000 * i);
        QByteArray payload = be16(i) + char(0) + char(0xC0) + QByteArray("\x00\xc3\x58", 3) + be16(250) + be16(200);
        payload += QByteArray(50000, char('a' + i));
        many += composition(pts, i == 0 ? epochStart : normal, {i}, false, pts - 900) + window(pts) + palette(pts, 0)
                + segment(ods, pts, pts - 900, payload) + endOfSet(pts);
    }
    QTest::newRow("sets past a block, one after the other") << many + clearingSet(14000) << 13;
}

void PgsTest::setsKeptAsTheyWereChangeOnlyInTheirTimes()
{
    QFETCH(QByteArray, stream);
    QFETCH(int, setCount);
    pgs::StreamProblem problem;
    const QVector<pgs::DisplaySet> sets = readAll(stream, problem);
    QCOMPARE(sets.size(), setCount);
    const pgs::PgsCut cut = pgs::cutDisplaySets(sets, CutPlan({QStringLiteral("00:00:00:500-00:01:00:000")}, 90));
    QByteArray written;
    QVERIFY(writeCut(stream, sets, cut, written));

    // Every PTS 500 ms (45,000 ticks) earlier, every DTS too unless it is 0; nothing else differs.
    QByteArray expected = stream;
    for (int at = 0; at < expected.size(); at += 13 + qFromBigEndian<quint16>(expected.constData() + at + 11)) {
        const quint32 pts = qFromBigEndian<quint32>(expected.constData() + at + 2);
        const quint32 dts = qFromBigEndian<quint32>(expected.constData() + at + 6);
        qToBigEndian<quint32>(pts - 45000, expected.data() + at + 2);
        qToBigEndian<quint32>(dts == 0 ? 0 : dts - 45000, expected.data() + at + 6);
    }
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
}

QTEST_GUILESS_MAIN(PgsTest)
#include "tst_pgs.moc"
