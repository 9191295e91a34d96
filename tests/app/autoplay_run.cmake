# `squadrun --headless --no-render --autoplay --autoplay-skill S --levels 5 --seed N --report` plays
# five runs through the real input path: the report lists them (at least one won and one lost, so
# the skill is a middling one) and the analytics log
# shows each run's level events in order, beginning with level_1_start. The finish sections cycle
# through the three kinds; a merge battle ends won (WinFinish), or lost with the level still won.
# Between runs the player spends its coins on upgrades in the pre-run shop (logged before the
# next run's start): the first level's win pays for at least one.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${EXE} --headless --no-render --autoplay --autoplay-skill ${SKILL} --levels 5 --seed ${SEED}
                        --data-dir ${OUT}/data
                        --report ${OUT}/r.json
                RESULT_VARIABLE rc ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "squadrun exited with ${rc}: ${log}")
endif()

# ---- The report ----
file(READ ${OUT}/r.json report)
string(JSON exit GET "${report}" exit)
string(JSON played GET "${report}" levelsPlayed)
string(JSON wins GET "${report}" wins)
string(JSON losses GET "${report}" losses)
string(JSON count LENGTH "${report}" levels)
if(NOT exit STREQUAL "levels" OR NOT played EQUAL 5 OR NOT count EQUAL 5)
  message(FATAL_ERROR "expected five runs ending the session: ${report}")
endif()
if(wins LESS 1 OR losses LESS 1)
  message(FATAL_ERROR "the autoplay player should win some runs and lose others: ${report}")
endif()
set(runs "")
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON level GET "${report}" levels ${i} level)
  string(JSON finish GET "${report}" levels ${i} finish)
  string(JSON result GET "${report}" levels ${i} result)
  string(JSON coins GET "${report}" levels ${i} coins)
  string(JSON frames GET "${report}" levels ${i} frames)
  if(NOT finish MATCHES "^Type[123]$" OR NOT result MATCHES "^(Win|WinFinish|Lose)$" OR frames LESS 60 OR coins LESS 0)
    message(FATAL_ERROR "run ${i} is not a played run: ${report}")
  endif()
  if(result MATCHES "^Win" AND coins LESS 500)
    message(FATAL_ERROR "run ${i} was won without the win's 500 coins: ${report}")
  endif()
  list(APPEND runs "${level}:${result}:${finish}")
endforeach()

# ---- The analytics log: the event service's level events, run by run ----
file(STRINGS ${OUT}/data/analytics.jsonl lines REGEX "\"service\":\"events\",\"kind\":\"event\",\"name\":\"level_")
set(events "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "\"name\":\"(level_[^\"]*)\"" found "${line}")
  list(APPEND events "${CMAKE_MATCH_1}")
endforeach()
list(GET events 0 first)
if(NOT first STREQUAL "level_1_start")
  message(FATAL_ERROR "the first level event is ${first}, not level_1_start: ${events}")
endif()
# Splits the events at every start and matches each run's part against its result.
string(REPLACE ";" "," joined "${events}")
string(REGEX REPLACE ",(level_[0-9]+_start)" ";\\1" parts "${joined}")
list(LENGTH parts partCount)
if(NOT partCount EQUAL 5)
  message(FATAL_ERROR "expected five level starts in the analytics log: ${events}")
endif()
foreach(i RANGE ${last})
  list(GET runs ${i} run)
  list(GET parts ${i} part)
  string(REPLACE ":" ";" run "${run}")
  list(GET run 0 n)
  list(GET run 1 result)
  list(GET run 2 finish)
  # A Type2 or Type3 section reports how the squad was lost; in a merge battle the guns bought on
  # the home overlay (for coins or a video) and the stage gifts claimed after a video come between
  # the goal and the end.
  set(gift "((level_[0-9]+_State_[0-9]+|level_${n}_BuyGun[0-9]+|level_${n}_BuyGun[0-9]+Ads),)*")
  if(result STREQUAL "WinFinish")
    # The section's own counter names its Internet event; a won section sends no level_complete.
    set(expected "^level_${n}_start,level_${n}_CompleteRun,${gift}level_[0-9]+_Internet_[A-Za-z]+$")
  elseif(result STREQUAL "Win" AND finish STREQUAL "Type3")
    set(expected "^level_${n}_start,level_${n}_CompleteRun,${gift}level_${n}_FailMergeBattle,level_${n}_Internet_[A-Za-z]+,level_${n}_complete$")
  elseif(result STREQUAL "Win")
    set(expected "^level_${n}_start,level_${n}_CompleteRun,level_${n}_Internet_[A-Za-z]+,level_${n}_complete$")
  # The lose screen's retry adds its replay event.
  elseif(finish STREQUAL "Type1")
    set(expected "^level_${n}_start,(level_${n}_CompleteRun,)?level_${n}_fail,level_${n}_Internet_[A-Za-z]+(,level_${n}_Replay)?$")
  else()
    set(expected "^level_${n}_start,(level_${n}_CompleteRun,)?level_${n}_FailObstacle,level_${n}_fail,level_${n}_Internet_[A-Za-z]+(,level_${n}_Replay)?$")
  endif()
  # The upgrades bought before the next run close this run's part.
  string(REGEX REPLACE "\\$$" "(,level_[0-9]+_Upgrade(FireRate|Dmg))*$" expected "${expected}")
  if(i EQUAL 0 AND result STREQUAL "Win" AND NOT part MATCHES ",level_2_Upgrade(FireRate|Dmg)")
    message(FATAL_ERROR "the first level's coins bought no upgrade before the second: '${part}'")
  endif()
  if(NOT part MATCHES "${expected}")
    message(FATAL_ERROR "run ${i} (level ${n}, ${result}) logged '${part}'")
  endif()
endforeach()
