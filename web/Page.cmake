# The browser page (included by app/ in the browser build): squadrun.js and squadrun.wasm, the
# packed assets (squadrun.data with its loader squadrun-data.js) and the page's own files, all in
# SR_WEB_PAGE_DIR, the folder scripts/web serves.
set(SR_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is put together")
set(SR_WEB_ASSETS "" CACHE PATH "The assets folder of a desktop build (bin/assets), packed for the page")
if(NOT EXISTS "${SR_WEB_ASSETS}/Levels.csv")
  message(FATAL_ERROR "SR_WEB_ASSETS (${SR_WEB_ASSETS}) is not a desktop build's assets folder")
endif()
set(SR_WEB_DIR ${CMAKE_SOURCE_DIR}/web)

add_executable(squadrun ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp ${CMAKE_CURRENT_SOURCE_DIR}/WebGame.cpp)
sr_target_defaults(squadrun)
target_link_libraries(squadrun PRIVATE sr_game)
set_target_properties(squadrun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SR_WEB_PAGE_DIR} SUFFIX ".js"
                      LINK_DEPENDS ${SR_WEB_DIR}/pre.js)
target_link_options(squadrun PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  # The packed assets arrive through their own loader: the file system must be there for it.
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  "SHELL:--pre-js ${SR_WEB_DIR}/pre.js"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  # The page's probe reads strings; tools and tests reach the files through FS.
  "-sEXPORTED_RUNTIME_METHODS=['UTF8ToString','FS']")

# Packs the assets on every build: the step is quick and a changed asset must reach the page.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_target(sr_web_assets ALL
  COMMAND ${Python3_EXECUTABLE} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${SR_WEB_PAGE_DIR}/squadrun.data
          --preload ${SR_WEB_ASSETS}@/assets --js-output=${SR_WEB_PAGE_DIR}/squadrun-data.js
  BYPRODUCTS ${SR_WEB_PAGE_DIR}/squadrun.data ${SR_WEB_PAGE_DIR}/squadrun-data.js
  COMMENT "Packing the assets for the page")

set(SR_WEB_PAGE_FILES index.html page.js page.css)
set(page_outputs)
foreach(file ${SR_WEB_PAGE_FILES})
  add_custom_command(OUTPUT ${SR_WEB_PAGE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${SR_WEB_DIR}/${file} ${SR_WEB_PAGE_DIR}/${file}
    DEPENDS ${SR_WEB_DIR}/${file})
  list(APPEND page_outputs ${SR_WEB_PAGE_DIR}/${file})
endforeach()
add_custom_target(sr_web_page ALL DEPENDS ${page_outputs})
