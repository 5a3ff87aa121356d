/* Loaded at run time by the shared-library tests. */
int testlib_add(int a, int b) { return a + b; }
const char testlib_name[] = "testlib";
