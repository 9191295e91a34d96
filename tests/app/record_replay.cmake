# The determinism check, and record and replay:
#  - two autoplayed sessions of two levels with the same seed give the same report (results,
#    coins, frames) and the same analytics lines;
#  - the first was recorded with --record; --replay plays it back without the autoplay player and
#    reaches the same report and the same analytics lines;
#  - a recording of another version is refused with one line.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

function(play name)
  execute_process(COMMAND ${EXE} --headless --no-render ${ARGN} --data-dir ${OUT}/${name} --report ${OUT}/${name}.json
                  RESULT_VARIABLE rc ERROR_VARIABLE log)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "squadrun ${ARGN} exited with ${rc}: ${log}")
  endif()
endfunction()

# What must repeat: the runs and the frame count, and every analytics line.
function(same_session first second why)
  file(READ ${OUT}/${first}.json a)
  file(READ ${OUT}/${second}.json b)
  string(JSON runsA GET "${a}" levels)
  string(JSON runsB GET "${b}" levels)
  string(JSON framesA GET "${a}" frames)
  string(JSON framesB GET "${b}" frames)
  string(JSON count LENGTH "${a}" levels)
  if(NOT count EQUAL 2 OR NOT runsA STREQUAL runsB OR NOT framesA EQUAL framesB)
    message(FATAL_ERROR "${why}: the reports differ:\n${a}\n----\n${b}")
  endif()
  file(READ ${OUT}/${first}/analytics.jsonl logA)
  file(READ ${OUT}/${second}/analytics.jsonl logB)
  if(logA STREQUAL "" OR NOT logA STREQUAL logB)
    message(FATAL_ERROR "${why}: the analytics lines differ:\n${logA}\n----\n${logB}")
  endif()
endfunction()

play(recorded --autoplay --levels 2 --seed 3 --record ${OUT}/session.rec)
play(again --autoplay --levels 2 --seed 3)
same_session(recorded again "the same seed")

play(replayed --replay ${OUT}/session.rec)
same_session(recorded replayed "the replay")
file(READ ${OUT}/replayed.json replayReport)
string(JSON exit GET "${replayReport}" exit)
if(NOT exit STREQUAL "replay")
  message(FATAL_ERROR "the replay should end with its recording: ${replayReport}")
endif()

file(READ ${OUT}/session.rec recording)
string(REGEX REPLACE "\"version\":\"[^\"]*\"" "\"version\":\"0.0.0-elsewhere\"" other "${recording}")
file(WRITE ${OUT}/other.rec "${other}")
execute_process(COMMAND ${EXE} --headless --no-render --replay ${OUT}/other.rec --report ${OUT}/other.json
                RESULT_VARIABLE rc ERROR_VARIABLE log)
string(STRIP "${log}" log)
string(FIND "${log}" "\n" newline)
if(rc EQUAL 0 OR NOT newline EQUAL -1 OR NOT log MATCHES "version 0.0.0-elsewhere" OR EXISTS ${OUT}/other.json)
  message(FATAL_ERROR "another version's recording should be refused in one line (exit ${rc}): ${log}")
endif()
