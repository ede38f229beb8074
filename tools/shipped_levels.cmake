# The shipped levels, read from content/levels/levels.json when the build is configured (it configures again
# when the file changes) into <build>/generated/shipped_levels.h, for the tests and the benchmarks:
#   Shipped_Levels        every regular level, in the file's order
#   Bonus_Levels          every bonus level
#   Default_List_Levels   the default list (Game_Control's Level_List_1), in its order
set(levels_file ${ZORV_CONTENT_DIR}/levels/levels.json)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${levels_file})
file(READ ${levels_file} levels_json)
string(JSON level_count ERROR_VARIABLE levels_error LENGTH "${levels_json}" levels)
if(levels_error)
    message(FATAL_ERROR "content/levels/levels.json: ${levels_error}")
endif()
set(regular "")
set(bonus "")
set(default_list "")
math(EXPR last "${level_count} - 1")
foreach(i RANGE ${last})
    string(JSON name GET "${levels_json}" levels ${i} name)
    string(JSON base ERROR_VARIABLE not_bonus GET "${levels_json}" levels ${i} bonus_of)
    if(not_bonus)
        string(APPEND regular "\"${name}\", ")
    else()
        string(APPEND bonus "\"${name}\", ")
    endif()
    string(JSON list_count LENGTH "${levels_json}" levels ${i} lists)
    math(EXPR last_list "${list_count} - 1")
    foreach(j RANGE ${last_list})
        string(JSON list GET "${levels_json}" levels ${i} lists ${j})
        if(list EQUAL 1)
            string(APPEND default_list "\"${name}\", ")
        endif()
    endforeach()
endforeach()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/shipped_levels.h CONTENT
"// Written when the build is configured, from content/levels/levels.json (tools/shipped_levels.cmake).
#pragma once

inline constexpr const char* Shipped_Levels[] = {${regular}};
inline constexpr const char* Bonus_Levels[] = {${bonus}};
inline constexpr const char* Default_List_Levels[] = {${default_list}};
")
