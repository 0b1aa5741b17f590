#pragma once
// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, whose default ends the
// process, so a log line or a settings file would be left half written. The writers of this
// layer ignore it instead: the write then fails with EFBIG and takes the failure path that a full
// disk takes.

// Ignores SIGXFSZ for the whole process unless the program has a handler of its own for it. The
// first call does the work; later calls cost nothing.
void IgnoreFileSizeSignal();
