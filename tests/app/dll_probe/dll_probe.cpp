// A library that must never be loaded by the tool: it stands for a planted DLL in the current folder.
extern "C" __declspec(dllexport) int KorvidProbe() { return 42; }
