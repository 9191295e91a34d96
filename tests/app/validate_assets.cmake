# `squadrun --validate-assets` on broken content: exit code 1, and every problem on a line that
# names its file and field.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/assets/Levels)
file(WRITE ${OUT}/assets/Levels.csv "Level,Note\nMissing,a level without its template\nNoFinish,no finish point\n")
file(WRITE ${OUT}/assets/Levels/NoFinish.json [=[{"name": "NoFinish", "components": [{"type": "Level"}],
  "children": [{"name": "Track", "components": [{"type": "SplineComputer", "points": [[0, 0, 0], [0, 0, 40]]}]}]}]=])
execute_process(COMMAND ${EXE} --validate-assets --assets ${OUT}/assets RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "--validate-assets exited with ${rc}, not 1: ${err}")
endif()
foreach(expected
    "Levels.csv: line 2, Level \"Missing\": names no level template"
    "Levels/NoFinish.json: Level.finishTransform: not set"
    "DataConfig.json: the tuning asset is missing")
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected '${expected}' in:\n${err}")
  endif()
endforeach()
