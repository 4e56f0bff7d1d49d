# Runs a fuzzer for a fixed number of inputs from a fresh corpus folder seeded
# with the committed corpus, so every run does the same work:
#   cmake -DFUZZER=... -DWORK=... -DCORPUS=... -DRUNS=... [-DMAX_LEN=...] -P run_fuzzer.cmake
if(NOT MAX_LEN)
  set(MAX_LEN 4096)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${FUZZER} -runs=${RUNS} -seed=1 -max_len=${MAX_LEN} ${WORK} ${CORPUS}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the crashing input is in the working folder")
endif()
