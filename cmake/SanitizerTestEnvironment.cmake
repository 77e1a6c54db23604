# Read by ctest in the address build (QRO_SANITIZE=address): options for every test program
# and every program a test starts. Options already in the environment are kept after ours,
# so a caller can still override one.
# - Undefined behaviour fails the run; reports from engine headers are suppressed in
#   ubsan.supp beside this file.
# - Leaks fail the run (the default, stated here so it is not turned off by accident).
# - The engine's PNG encoder frees with a call that does not match its allocation.
get_filename_component(_qro_supp_dir "${CMAKE_CURRENT_LIST_FILE}" DIRECTORY)
set(ENV{ASAN_OPTIONS} "alloc_dealloc_mismatch=0:detect_leaks=1:$ENV{ASAN_OPTIONS}")
set(ENV{UBSAN_OPTIONS}
    "halt_on_error=1:print_stacktrace=1:suppressions=${_qro_supp_dir}/ubsan.supp:$ENV{UBSAN_OPTIONS}")
