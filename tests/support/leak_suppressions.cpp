// Libraries that keep memory for the life of the process on purpose:
// fontconfig its font caches (FLTK and FreeType text), D-Bus its connection
// (opened by SDL). The leak checker of the sanitizer builds reads this list
// at exit; every test program links it (see deps.cmake).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}
