# Checks that includes between the folders of src/ run one way:
#   app/ -> widgets/ (and platform/qt/) -> commands/ -> application/ -> subsystems -> window/
#   -> platform/
# app/ is the executable's and the modules' composition; commands/ (the command line and the
# commands) and application/ (the application object, which owns every subsystem) are core
# folders above the subsystems. Fails, naming every offending line, when
#   - a core file (any folder but app/, widgets/ and platform/qt/) includes app/, widgets/,
#     platform/qt/ or a Qt Gui or Widgets header, or includes platform/channel/ (the single-instance
#     channel, a library of its own with Qt Network),
#   - window/ includes a subsystem, platform/ includes anything but platform/, or platform/qt/ or
#     platform/channel/ include anything but platform/,
#   - a subsystem includes application/ or commands/, or application/ includes commands/,
#   - quips/, fields/ or signature/ include tray/,
#   - widgets/ or platform/qt/ includes app/,
#   - the subsystems' includes run in a circle (two that include each other, or a longer ring).
# Usage: cmake -DSRC=<the src folder> -P CheckLayers.cmake
# With -DDOC=<docs/DEVELOPING.md> it also checks the table of which folder includes which that
# stands in that file between the lines "<!-- include table -->" and "<!-- end include table -->";
# with -DUPDATE_DOC=ON as well it writes the table anew from the sources instead.
cmake_minimum_required(VERSION 3.25)

if(NOT SRC)
    message(FATAL_ERROR "CheckLayers.cmake: pass -DSRC=<the src folder>")
endif()

# The folder a file belongs to: platform/qt and platform/channel count apart from platform.
function(layer_folder path out)
    if(path MATCHES "^(platform/(qt|channel))/")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    elseif(path MATCHES "^([^/]+)/")
        set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        set(${out} "" PARENT_SCOPE)
    endif()
endfunction()

set(ui_folders app widgets platform/qt)
# What the core library does not hold: it may not include these.
set(outside_core ${ui_folders} platform/channel)
set(below_subsystems platform window)
# Above every subsystem, each above the one before it.
set(above_subsystems application commands)
# The collection, the fields and the signature writer never reach for the tray icon.
set(below_tray quips fields signature)

get_filename_component(SRC "${SRC}" ABSOLUTE)
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*.h" "${SRC}/*.cpp")
if(NOT files)
    message(FATAL_ERROR "CheckLayers.cmake: no sources under ${SRC}")
endif()
list(SORT files)
set(problems "")
set(subsystems "")

foreach(file IN LISTS files)
    layer_folder("${file}" from)
    if(from STREQUAL "")
        continue()
    endif()
    file(STRINGS "${SRC}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
            continue()
        endif()
        set(quote "${CMAKE_MATCH_1}")
        set(header "${CMAKE_MATCH_2}")
        if(quote STREQUAL "<")
            set(where "src/${file}: #include <${header}>")
        else()
            set(where "src/${file}: #include \"${header}\"")
        endif()

        if(quote STREQUAL "<")
            # The core library does not see Qt Gui or Widgets; their headers by module path are
            # the one way they could slip in.
            if(NOT from IN_LIST ui_folders AND header MATCHES "^Qt(Gui|Widgets)/")
                list(APPEND problems "${where}: a core file includes a Qt Gui or Widgets header")
            endif()
            continue()
        endif()

        layer_folder("${header}" to)
        if(to STREQUAL "" OR to STREQUAL from)
            continue()  # a header of the file's own folder
        endif()
        list(APPEND folders "${from}" "${to}")
        list(APPEND uses_${from} "${to}")

        list(FIND above_subsystems "${from}" from_rank)  # -1 for a subsystem
        list(FIND above_subsystems "${to}" to_rank)
        if(from STREQUAL "app")
            continue()  # the executable's and the modules' composition may include anything
        elseif(from STREQUAL "widgets" OR from STREQUAL "platform/qt")
            if(to STREQUAL "app")
                list(APPEND problems "${where}: ${from}/ includes app/, which sits above it")
            elseif(from STREQUAL "platform/qt" AND NOT to STREQUAL "platform")
                list(APPEND problems "${where}: platform/qt/ includes only platform/")
            endif()
        elseif(to IN_LIST outside_core)
            list(APPEND problems "${where}: a core folder includes ${to}/")
        elseif(from STREQUAL "platform")
            list(APPEND problems "${where}: platform/ includes only platform/")
        elseif(from STREQUAL "platform/channel")
            if(NOT to STREQUAL "platform")
                list(APPEND problems "${where}: platform/channel/ includes only platform/")
            endif()
        elseif(from STREQUAL "window")
            if(NOT to STREQUAL "platform")
                list(APPEND problems "${where}: window/ includes only platform/")
            endif()
        elseif(NOT to_rank EQUAL -1 AND NOT from_rank GREATER to_rank)
            list(APPEND problems "${where}: ${from}/ includes ${to}/, which sits above it")
        elseif(to STREQUAL "tray" AND from IN_LIST below_tray)
            # They announce what happened; the application object connects the tray to it.
            list(APPEND problems "${where}: ${from}/ includes tray/, which sits above it")
        elseif(NOT to IN_LIST below_subsystems)
            # One subsystem including another: an edge of the graph checked for circles below.
            list(APPEND subsystems "${from}" "${to}")
            list(APPEND edges_${from} "${to}")
            list(REMOVE_DUPLICATES edges_${from})
            if(NOT DEFINED first_${from}_${to})
                set(first_${from}_${to} "${where}")
            endif()
        endif()
    endforeach()
endforeach()

# Circles between subsystems: what each reaches, grown until nothing changes.
list(REMOVE_DUPLICATES subsystems)
foreach(s IN LISTS subsystems)
    set(reach_${s} ${edges_${s}})
endforeach()
set(changed TRUE)
while(changed)
    set(changed FALSE)
    foreach(s IN LISTS subsystems)
        foreach(t IN LISTS reach_${s})
            foreach(u IN LISTS edges_${t})
                if(NOT u IN_LIST reach_${s})
                    list(APPEND reach_${s} "${u}")
                    set(changed TRUE)
                endif()
            endforeach()
        endforeach()
    endforeach()
endwhile()
foreach(s IN LISTS subsystems)
    if(s IN_LIST reach_${s})
        foreach(t IN LISTS edges_${s})
            if(s IN_LIST reach_${t})
                list(APPEND problems
                     "${first_${s}_${t}}: ${s}/ includes ${t}/, which reaches back to ${s}/")
            endif()
        endforeach()
    endif()
endforeach()

# The table of the documentation, made from what the sources include: the folders from the
# bottom up, one not named here among the subsystems (below application/).
if(DOC)
    set(order platform window trouble tray chooser quips fields signature autochange settings help
              application commands platform/channel platform/qt widgets app)
    list(REMOVE_DUPLICATES folders)
    list(SORT folders)
    foreach(f IN LISTS folders)
        if(NOT f IN_LIST order)
            list(FIND order application below_application)
            list(INSERT order ${below_application} "${f}")  # a new subsystem: below application/
        endif()
    endforeach()
    set(table "| Folder | Includes |\n|---|---|\n")
    foreach(f IN LISTS order)
        if(NOT f IN_LIST folders AND NOT f STREQUAL "platform")
            continue()
        endif()
        set(cells "")
        foreach(t IN LISTS order)
            if(t IN_LIST uses_${f})
                list(APPEND cells "`${t}/`")
            endif()
        endforeach()
        if(NOT cells)
            set(cells "nothing of ours")
        endif()
        list(JOIN cells ", " cells)
        string(APPEND table "| `${f}/` | ${cells} |\n")
    endforeach()
    file(READ "${DOC}" doc)
    set(begin_mark "<!-- include table -->\n")
    set(end_mark "<!-- end include table -->")
    string(FIND "${doc}" "${begin_mark}" begin)
    string(FIND "${doc}" "${end_mark}" end)
    if(begin EQUAL -1 OR end EQUAL -1)
        message(FATAL_ERROR "${DOC} has no include table between ${begin_mark} and ${end_mark}")
    endif()
    string(LENGTH "${begin_mark}" mark_length)
    math(EXPR begin "${begin} + ${mark_length}")
    math(EXPR length "${end} - ${begin}")
    string(SUBSTRING "${doc}" ${begin} ${length} documented)
    if(UPDATE_DOC)
        string(SUBSTRING "${doc}" 0 ${begin} head)
        string(SUBSTRING "${doc}" ${end} -1 tail)
        file(WRITE "${DOC}" "${head}${table}${tail}")
    elseif(NOT documented STREQUAL table)
        list(APPEND problems "${DOC}: the include table is not what the sources include; "
             "write it anew with cmake -DSRC=src -DDOC=${DOC} -DUPDATE_DOC=ON "
             "-P cmake/CheckLayers.cmake. It should read:\n${table}")
    endif()
endif()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Includes must run one way "
                        "(app -> widgets -> commands -> application -> subsystems -> window "
                        "-> platform):\n  ${text}")
endif()
