// Read by LeakSanitizer in the sanitizer builds; unused elsewhere. fontconfig keeps parts of
// its configuration that it parsed on the first font lookup without a pointer to them, once per
// process: not a leak of ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
