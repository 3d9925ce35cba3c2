// A stand-in for the window module, to load in the loader's tests. Its entry
// answers with a status made of the arguments it was given (ten for each, and
// the length of the last), so that a test can tell they arrived. Built a
// second time without the entry (FYEAR_WITHOUT_ENTRY).
#include <QtGlobal>

#include <cstring>

#ifdef FYEAR_WITHOUT_ENTRY
extern "C" Q_DECL_EXPORT int somethingElse(int argc, char**)
{
    return argc;
}
#else
extern "C" Q_DECL_EXPORT int fyearRunWithWindow(int argc, char** argv)
{
    return argc * 10 + static_cast<int>(std::strlen(argv[argc - 1]));
}
#endif
