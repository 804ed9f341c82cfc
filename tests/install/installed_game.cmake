# Installs the build tree BUILD_DIR into a fresh prefix outside it, runs the installed game headless from
# an unrelated folder, and checks the report and the desktop files.
string(RANDOM LENGTH 10 tag)
if(DEFINED ENV{TMPDIR})
  set(root "$ENV{TMPDIR}/hallpass-install-${tag}")
else()
  set(root "/tmp/hallpass-install-${tag}")
endif()
set(prefix "${root}/prefix")
file(MAKE_DIRECTORY "${root}/elsewhere")

function(fail message)
  file(REMOVE_RECURSE "${root}")
  message(FATAL_ERROR "${message}")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("cmake --install failed (${rc}): ${out}${err}")
endif()

foreach(file bin/hallpass share/hallpass/scenes/build.json share/hallpass/settings.json
    share/applications/hallpass.desktop share/icons/hicolor/256x256/apps/hallpass.png)
  if(NOT EXISTS "${prefix}/${file}")
    fail("the install has no ${file}")
  endif()
endforeach()

execute_process(COMMAND "${prefix}/bin/hallpass" --headless --scene Level1 --seconds 2
    --data-dir "${root}/data" --report "${root}/report.json"
  WORKING_DIRECTORY "${root}/elsewhere" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  fail("the installed game exited with ${rc}: ${out}${err}")
endif()
file(READ "${root}/report.json" report)
string(JSON scene GET "${report}" scene name)
string(JSON frames GET "${report}" frames)
if(NOT scene STREQUAL "Level1" OR frames LESS 120)
  fail("the installed game ran ${scene} for ${frames} frames, not Level1 for 2 s")
endif()
file(REMOVE_RECURSE "${root}")
