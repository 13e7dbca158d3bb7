"""SIGTERM and SIGHUP during a call that writes a file.

Python leaves both to the system, which ends the process where it stands and
leaves the call's temporary file behind. While a call runs on the main
thread, a signal of the two that nobody handles becomes a cancel the module
sees at its next cancel test, so the call removes its unfinished file; then
the signal is sent again to end the process as the sender asked.
"""

from __future__ import annotations

import contextlib
import os
import signal
import threading
from typing import Iterator

_SIGNALS = (signal.SIGTERM, signal.SIGHUP)


class _Terminated(BaseException):
    def __init__(self, signum: int):
        super().__init__(signum)
        self.signum = signum


def _stop(signum, frame):
    raise _Terminated(signum)


@contextlib.contextmanager
def ends_cleanly() -> Iterator[None]:
    # Python sets handlers on its main thread only; other threads' calls keep
    # whatever the main thread has.
    if threading.current_thread() is not threading.main_thread():
        yield
        return
    taken = [s for s in _SIGNALS if signal.getsignal(s) is signal.SIG_DFL]
    for s in taken:
        signal.signal(s, _stop)
    terminated = None
    try:
        yield
    except _Terminated as t:
        terminated = t.signum
    finally:
        for s in taken:
            signal.signal(s, signal.SIG_DFL)
    if terminated is not None:
        os.kill(os.getpid(), terminated)
        raise SystemExit(128 + terminated)
