# `squadrun --overview Level01 --screenshot` draws the level from above into a PNG; a level that
# is not in the level list is refused with one line naming it, and no picture is written.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${EXE} --overview Level01 --screenshot ${OUT}/Level01.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "squadrun --overview exited with ${rc}: ${out}${log}")
endif()
file(READ ${OUT}/Level01.png signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the overview is not a PNG file: ${signature}")
endif()

execute_process(COMMAND ${EXE} --overview NoSuchLevel --screenshot ${OUT}/none.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE log)
string(REGEX MATCHALL "squadrun:[^\n]*" lines "${log}")
list(LENGTH lines count)
if(rc EQUAL 0 OR NOT count EQUAL 1 OR NOT log MATCHES "NoSuchLevel" OR EXISTS ${OUT}/none.png)
  message(FATAL_ERROR "an unknown level should be refused in one line (exit ${rc}): ${log}")
endif()
