#pragma once
// Each command gets the arguments after its name and returns the exit status:
// 0 success, 1 a failure the command reports, 2 bad arguments or unreadable input.

int RunSimulate(int argc, char** argv);
int RunNew(int argc, char** argv);
int RunNormalize(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunTexture(int argc, char** argv);
int RunRender(int argc, char** argv);
