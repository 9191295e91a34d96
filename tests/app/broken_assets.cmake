# The game and its asset check agree on broken content. For each broken copy of the assets:
# - content the game cannot play without: a headless autoplay run stops at once with exit code 1
#   and a last line "squadrun: ..." naming the file (and field); --validate-assets exits 1;
# - media that only decorate (a sound, a picture): the run plays its level and exits 0, the check
#   passes with a warning naming the file.
# Arguments: EXE (squadrun), ASSETS (the built assets folder), OUT (a scratch folder).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

set(flat_level [=[{"name": "Flat", "components": [{"type": "Level", "finishTransform": "FinishPoint"}],
  "children": [{"name": "Track", "components": [{"type": "SplineComputer", "points": [[0, 0, 5], [0, 0, 5]]}]},
               {"name": "Road", "prefab": "Levels/Parts/Road"},
               {"name": "FinishPoint", "transform": {"position": [0, 0, 60]}}]}]=])
set(box_level [=[{"name": "Box", "components": [{"type": "Level", "finishTransform": "FinishPoint"}],
  "children": [{"name": "Track", "components": [{"type": "SplineComputer", "points": [[0, 0, 0], [0, 0, 80]]}]},
               {"name": "Road", "prefab": "Levels/Parts/Road"},
               {"prefab": "Prefabs/Track/MoneyBox", "name": "Box", "set": {"MoneyBox.hp": -2147483648}},
               {"name": "FinishPoint", "transform": {"position": [0, 0, 60]}}]}]=])

# A copy of the assets in ${OUT}/<name>, then the edit named by `how`.
function(make_case name how)
  set(dir ${OUT}/${name})
  file(COPY ${ASSETS}/ DESTINATION ${dir})
  if(how STREQUAL "tuning")                # ARGV2 = a number field, ARGV3 = its new text
    file(READ ${dir}/DataConfig.json tuning)
    string(REGEX REPLACE "(\"${ARGV2}\": *)[-+0-9.eE]+" "\\1${ARGV3}" tuning "${tuning}")
    file(WRITE ${dir}/DataConfig.json "${tuning}")
  elseif(how STREQUAL "write")             # ARGV2 = file, ARGV3 = its new text
    file(WRITE ${dir}/${ARGV2} "${ARGV3}")
  elseif(how STREQUAL "remove")            # ARGV2 = file
    file(REMOVE ${dir}/${ARGV2})
  elseif(how STREQUAL "level")             # ARGV2 = level name, ARGV3 = its template
    file(WRITE ${dir}/Levels.csv "Level\n${ARGV2}\n")
    file(WRITE ${dir}/Levels/${ARGV2}.json "${ARGV3}")
  endif()
endfunction()

# Runs squadrun on the assets in `dir`: an autoplayed level ("play") or the asset check ("check").
# Sets rc and err in the caller.
function(run what dir)
  if(what STREQUAL "play")
    set(args --headless --no-render --autoplay --levels 1 --seed 1 --data-dir ${dir}-data)
  else()
    set(args --validate-assets)
  endif()
  execute_process(COMMAND ${EXE} ${args} --assets ${dir} RESULT_VARIABLE r ERROR_VARIABLE e TIMEOUT 120)
  set(rc "${r}" PARENT_SCOPE)
  set(err "${e}" PARENT_SCOPE)
endfunction()

# Exits the test unless the last run exited with `expected`.
macro(expect_exit expected who)
  if(NOT rc EQUAL ${expected})
    message(FATAL_ERROR "${name}: ${who} exited with '${rc}', not ${expected}:\n${err}")
  endif()
endmacro()

function(expect_contains text fragment what)
  string(FIND "${text}" "${fragment}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: expected '${fragment}' in:\n${text}")
  endif()
endfunction()

# Content the game cannot do without: `fragment` must be in the game's last line and in the
# check's report (ARGV2 instead, when the check words it another way).
function(expect_refused name fragment)
  set(dir ${OUT}/${name})
  run(play ${dir})
  expect_exit(1 "the game")
  string(REGEX MATCH "squadrun: [^\n]*\n$" last "${err}")
  if(NOT last)
    message(FATAL_ERROR "${name}: the game's last line is not its reason:\n${err}")
  endif()
  expect_contains("${last}" "${fragment}" "${name}, the game")
  run(check ${dir})
  expect_exit(1 "the asset check")
  if(ARGC GREATER 2)
    set(fragment "${ARGV2}")
  endif()
  expect_contains("${err}" "${fragment}" "${name}, the asset check")
endfunction()

# Media that only decorate: the game plays on, the check warns.
function(expect_played name fragment)
  set(dir ${OUT}/${name})
  run(play ${dir})
  expect_exit(0 "the game")
  expect_contains("${err}" "warning: [" "${name}, the game")
  expect_contains("${err}" "${fragment}" "${name}, the game")
  run(check ${dir})
  expect_exit(0 "the asset check")
  expect_contains("${err}" "warning: [" "${name}, the asset check")
  expect_contains("${err}" "${fragment}" "${name}, the asset check")
endfunction()

string(REPEAT "[" 100000 open)
string(REPEAT "]" 100000 close)

make_case(NumberBeyondDouble tuning playerMovingSpeed 1e999)
make_case(NestedTooDeep write Prefabs/Bullet.json "${open}${close}")
make_case(EmptyLevelList write Levels.csv "")
make_case(NoGameplayScreen remove Layouts/Gameplay.json)
make_case(EmptyBulletTemplate write Prefabs/Bullet.json "{}")
make_case(RunnerStandsStill tuning playerMovingSpeed 0)
make_case(SquadNeverFires tuning fireRate -2)
make_case(TrackWithoutLength level Flat "${flat_level}")
make_case(HitPointsAtTheLimit level Box "${box_level}")
# The first level's finish section: sections load when a level first places one.
make_case(BrokenFinishSection write Finish/FinishType1.json "{\"name\": ")
make_case(NoSound remove Sounds/fire.wav)
make_case(BrokenPicture write Sprites/UI/ButtonBlue.png "not a picture")
file(MAKE_DIRECTORY ${OUT}/EmptyFolder)

expect_refused(NumberBeyondDouble "DataConfig.json: /playerMovingSpeed: not valid JSON")
expect_refused(NestedTooDeep "Prefabs/Bullet.json: /0/0/0/0/0/0/0/0/...: not valid JSON (nested deeper than 256 levels)")
expect_refused(EmptyLevelList "line 1: the text is empty")
expect_refused(NoGameplayScreen "Layouts/Gameplay.json")
expect_refused(EmptyBulletTemplate "'prefab' refers to 'Prefabs/Bullet', which has no Bullet on its root")
expect_refused(RunnerStandsStill "DataConfig.json: /playerMovingSpeed: 'playerMovingSpeed' is 0")
expect_refused(SquadNeverFires "DataConfig.json: /fireRate: 'fireRate' is -2")
expect_refused(TrackWithoutLength "Levels/Flat.json: Level: the track 'Track' has no length")
expect_refused(HitPointsAtTheLimit "set/MoneyBox.hp: 'hp' is -2147483648")
expect_refused(EmptyFolder "has no Layouts/GameManager.json" "Layouts/GameManager.json: missing")
expect_refused(MissingFolder "${OUT}/MissingFolder' does not exist")
expect_refused(BrokenFinishSection "Finish/FinishType1.json: /name: not valid JSON")
expect_played(NoSound "Sounds/fire")
expect_played(BrokenPicture "Sprites/UI/ButtonBlue.png")
