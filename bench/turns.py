# Runs shell commands in turns and measures them: `python3 bench/turns.py RUNS COMMAND...`.
# Each round runs every command once, in the order given, so that a slow spell of the machine
# falls on all alike. Each command is one command line for sh (not exec'ed: a command may be a
# list, such as a copy and its sync); the files named in REMOVE (colon-separated) go before each
# run. Prints one line per command: its median wall seconds, its median CPU seconds (user +
# system) and its peak resident memory in KiB. Each command is started by bench/measure.c, a
# small launcher, so that its peak is its own and not that of the python it was started from.
import os, statistics, subprocess, sys, tempfile

runs, remove, commands = int(sys.argv[1]), os.environ.get("REMOVE", "").split(":"), sys.argv[2:]
times = [[] for _ in commands]
cpu = [[] for _ in commands]
peaks = [0 for _ in commands]
page = os.sysconf("SC_PAGE_SIZE")
launcher_folder = tempfile.TemporaryDirectory(prefix="turns-")
measure = os.path.join(launcher_folder.name, "measure")
subprocess.run(["cc", "-O2", "-o", measure, os.path.join(os.path.dirname(os.path.abspath(__file__)), "measure.c")],
               check=True)
for _ in range(runs):
    for number, command in enumerate(commands):
        for path in remove:
            if path and os.path.exists(path):
                os.remove(path)
        # Nothing left to write back from the command before: a flush (cp's
        # sync, vobtrim's fdatasync) can commit the file system's journal and
        # so wait for every dirty page, the last command's copy included.
        os.sync()
        # On a virtual machine freed memory goes back to the host; the first
        # command after a quiet moment would pay a fault for every page it
        # touches. Touching and freeing 384 MB first gives every command the
        # same start. A process of its own: the command's peak memory must
        # not count it.
        subprocess.run([sys.executable, "-c", "warm = bytearray(384 << 20)\n"
                        "for at in range(0, len(warm), %d): warm[at] = 1" % page], check=True)
        result = subprocess.run([measure, "sh", "-c", command], stdout=subprocess.PIPE, text=True)
        if result.returncode != 0:
            sys.exit("failed: " + command)
        wall, user, system, kib = result.stdout.split()
        times[number].append(float(wall))
        cpu[number].append(float(user) + float(system))
        peaks[number] = max(peaks[number], int(kib))
for number in range(len(commands)):
    print("%.3f %.3f %d" % (statistics.median(times[number]), statistics.median(cpu[number]), peaks[number]))
