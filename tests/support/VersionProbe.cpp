// A DLL that carries only the version resource of VersionProbe.rc, for the version check's own test.
extern "C" __declspec (dllexport) int versionProbe() { return 0; }
