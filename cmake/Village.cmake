# Helpers shared by the module CMakeLists files.

# The layers are kept by the include path: there is no path to the repository root, so a target
# includes "engine/core/Object.hpp" only through a view that holds that one folder. Each module's view
# is a public usage requirement, so a target sees its own folder and the folders of what it links (its
# DEPS and theirs), nothing above or beside: an #include "game/..." from kit/ or engine/ does not compile.
#
# village_include_view(TARGET SCOPE FOLDER): a directory in the build tree holding FOLDER (a path from
# the repository root) as a link to the source folder, added to TARGET's include path with SCOPE.
function(village_include_view target scope folder)
    set(view ${CMAKE_BINARY_DIR}/include-views/${target})
    get_filename_component(parent ${view}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${view}/${folder} SYMBOLIC)
    target_include_directories(${target} ${scope} ${view})
endfunction()

# village_module(NAME [DEPS lib...]): a static library from every .cpp in the calling folder.
function(village_module name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        message(FATAL_ERROR "${name}: no sources in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    add_library(${name} STATIC ${sources})
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    village_include_view(${name} PUBLIC ${folder})
    if(ARG_DEPS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
endfunction()

# village_tests(NAME [DEPS lib...] [LABELS label...]): a GoogleTest executable from every .cpp in the
# calling folder; every test in it carries the labels ("threads": it starts threads or forks, and the
# tsan preset runs it).
function(village_tests name)
    cmake_parse_arguments(ARG "" "" "DEPS;LABELS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
        message(FATAL_ERROR "${name}: no test sources in ${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
    add_executable(${name} ${sources})
    # Tests share their fixtures and rigs across folders ("tests/engine/core/CoreFixture.hpp").
    village_include_view(${name} PRIVATE tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    if(ARG_LABELS)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 LABELS "${ARG_LABELS}")
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    endif()
endfunction()
