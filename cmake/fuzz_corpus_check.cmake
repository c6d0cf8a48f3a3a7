# cmake/fuzz_corpus_check.cmake: a fuzz target's seed corpus holds at least MIN files, so its replay
# walks more than one path through the reader (a single seed replays one input and little else).
# Usage: cmake -DCORPUS=<dir> -DMIN=<n> -P fuzz_corpus_check.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CORPUS}/*")
list(LENGTH files n)
if(n LESS MIN)
    message(FATAL_ERROR "${CORPUS} holds ${n} seed file(s), fewer than ${MIN}: add inputs of other shapes "
                        "(cut short, empty fields, other sections) beside the one there")
endif()
message("${CORPUS}: ${n} seed files")
