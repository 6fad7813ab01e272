#pragma once
// An export allocates large blocks and frees them at its end: a GIF's
// palette filters take two tables of 16 MiB, x264 its pictures, the filters
// their frames. By default glibc gives such blocks back to the system when
// they are freed, so the next export faults them in again 4 KiB at a time,
// which on a virtual machine costs more than encoding the frames. Called
// once by a program that exports more than once (the viewer), this keeps
// blocks of up to 32 MiB in the heap when freed, and up to 128 MiB of free
// heap, for the next export. It changes malloc's settings for the whole
// process.
void KeepFreedMemoryForNextExport();
