# AddressSanitizer and UndefinedBehaviorSanitizer on every target of the project.
# Any report ends the process with an error, so a test that triggers one fails.
set(_sanitizers -fsanitize=address,undefined)
target_compile_options(songloft_common INTERFACE ${_sanitizers} -fno-sanitize-recover=all -fno-omit-frame-pointer)
target_link_options(songloft_common INTERFACE ${_sanitizers})

# Qt is built without frame pointers: full stacks for every allocation (slower) are what
# lets the leak suppressions recognise the Qt frames they name.
set(SONGLOFT_SANITIZER_ENV
    "ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0")
