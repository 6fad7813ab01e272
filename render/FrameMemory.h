#pragma once
// Mesa's software rasteriser allocates much of a frame's working memory
// afresh for every frame (the binned triangles alone are tens of MB at
// 100,000 particles) and frees it when the frame is done. By default glibc
// gives freed memory at the top of the heap back to the system as soon as
// more than 128 KB of it is free, so every frame faulted all of those pages
// in again: frames of many particles took 3 to 4 times their CPU time.
//
// An export does the same on a larger scale: FFmpeg's palette filters clear
// two tables of 16 MiB for every GIF, x264 allocates its pictures anew, and
// glibc maps blocks above 128 KB on their own and unmaps them when freed.
//
// Keeps up to 128 MB of freed heap for reuse instead, and takes blocks of
// up to 32 MB from the heap rather than mappings of their own. Process-wide
// (glibc's malloc settings); calling it again changes nothing.
void KeepFreedMemoryForNextFrame();
