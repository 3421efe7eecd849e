"""What a process has spent on and waiting for the processors, read from
/proc (shared by the start-up and user-waits scripts)."""
import os


def run_times(pid):
    """The ms the process's threads have run on a processor and waited for
    one, summed (/proc schedstat)."""
    ran = queued = 0
    try:
        tids = os.listdir("/proc/%d/task" % pid)
    except OSError:
        return 0.0, 0.0
    for tid in tids:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, tid)) as f:
                fields = f.read().split()
        except OSError:
            continue  # a thread that ended meanwhile
        ran += int(fields[0])
        queued += int(fields[1])
    return ran / 1e6, queued / 1e6
