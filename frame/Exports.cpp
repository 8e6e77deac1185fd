// The library's exported entry points.
extern "C" {
__attribute__((visibility("default"))) void LibExit() {}
}
