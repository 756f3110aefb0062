# tests/graphics/RunScreenshot.cmake — runs `village` with a scenario in a window (offscreen when there is
# no display) and compares the screenshot the scenario takes with the reviewed reference.
#   -DVILLAGE=exe -DCOMPARE=exe -DASSETS=dir -DSCRIPT=file -DSHOT=name the script saves -DWORKDIR=dir
#   -DREFERENCE=png -DREGIONS=txt [-DWINDOW=WxH] [-DEXPECT_DIFFERING=region,region] [-DQUALITY=tier]
# WINDOW sizes the window (default the game's 1280 x 720): the scaling checks at other shapes.
# With EXPECT_DIFFERING the scenario leaves parts out on purpose: the comparison must fail, naming each
# of those regions (the check that the regions guard the parts they name).
file(MAKE_DIRECTORY ${WORKDIR})
file(REMOVE ${WORKDIR}/${SHOT} ${WORKDIR}/${SHOT}.diff.png)
set(window)
if(DEFINED WINDOW)
    set(window --window ${WINDOW})
endif()
set(quality)
if(DEFINED QUALITY)
    set(quality --quality ${QUALITY}) # the look's tier (the game's default otherwise)
endif()
execute_process(COMMAND ${VILLAGE} --assets ${ASSETS} ${window} --scenario ${SCRIPT} ${quality}
                WORKING_DIRECTORY ${WORKDIR} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "village exited with ${status}")
endif()
if(NOT EXISTS ${WORKDIR}/${SHOT})
    message(FATAL_ERROR "the scenario saved no ${SHOT}")
endif()

if(DEFINED EXPECT_DIFFERING)
    set(ENV{VILLAGE_UPDATE_REFERENCES} "") # a picture with parts left out never becomes the reference
endif()
execute_process(COMMAND ${COMPARE} ${WORKDIR}/${SHOT} ${REFERENCE} ${REGIONS}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(DEFINED EXPECT_DIFFERING)
    if(NOT status EQUAL 1)
        message(FATAL_ERROR "the comparison should have failed (status ${status})")
    endif()
    string(REPLACE "," ";" regions "${EXPECT_DIFFERING}")
    foreach(region IN LISTS regions)
        if(NOT out MATCHES "region \"${region}\" differs")
            message(FATAL_ERROR "the comparison did not notice the missing ${region}")
        endif()
    endforeach()
elseif(NOT status EQUAL 0)
    message(FATAL_ERROR "the screenshot does not match ${REFERENCE}")
endif()
