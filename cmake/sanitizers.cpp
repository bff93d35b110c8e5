// Run-time options of the sanitizer build, compiled into each of its programs, so that
// the program, the tests and the benchmarks behave alike however they are started.
// ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS set at run time still take precedence.
extern "C" {

// Stop at the first report (the exit status fails the test that ran it), and catch
// uses of a returned function's stack and of globals before they are built.
__attribute__((used, visibility("default"))) const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:"
           "check_initialization_order=1:strict_init_order=1";
}

// The build stops at the first undefined behaviour (-fno-sanitize-recover); say where.
__attribute__((used, visibility("default"))) const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}

// Leaks of the libraries below the program that it cannot free; never the program's own.
__attribute__((used, visibility("default"))) const char* __lsan_default_options() {
    return "suppressions=" CORVELLA_LSAN_SUPRESIONES;
}
}
