# The LV2 bundle's Turtle files as JUCE writes them break the LV2 vocabulary in a few places, which
# validators (lv2_validate) report and packagers check. After JUCE's helper has written them, this
# file, run as a script, mends them:
#
# - The plug-in carries doap:maintainer and doap:release, which belong to a doap:Project; it
#   becomes one too.
# - An empty manufacturer e-mail becomes `foaf:mbox <>`, which names the Turtle file itself; it goes.
# - lv2:portProperty belongs to ports, not to parameters; the switches say what they are by their
#   range, atom:Bool, which hosts show as switches and the wrapper reads as numbers, and the
#   oversampling choice keeps its scale points.
# - The UI lists ui:noUserResize, a feature, as extension data, and opts:interface, extension data,
#   as an optional feature.
# - A preset is written for each program; KESTREL's one unnamed program is no preset.
#
# Each edit must find JUCE's text as expected, or the build stops: a JUCE update that writes the
# files differently needs this script looked at again.

if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.22)

    function(kestrel_edit file)
        file(READ "${file}" text)
        set(pairs "${ARGN}")
        list(LENGTH pairs count)
        math(EXPR last "${count} - 1")

        foreach(i RANGE 0 ${last} 2)
            math(EXPR j "${i} + 1")
            list(GET pairs ${i} from)
            list(GET pairs ${j} to)
            # Semicolons would split CMake's lists; the arguments spell them out.
            string(REPLACE "<sc>" ";" from "${from}")
            string(REPLACE "<sc>" ";" to "${to}")
            string(FIND "${text}" "${from}" at)

            if(at EQUAL -1)
                message(FATAL_ERROR "LV2 bundle: ${file} does not hold the text to mend:\n${from}")
            endif()

            string(REPLACE "${from}" "${to}" text "${text}")
        endforeach()

        file(WRITE "${file}" "${text}")
    endfunction()

    set(t "\t")
    set(uri "${KESTREL_LV2_URI}")

    kestrel_edit("${KESTREL_LV2_BUNDLE}/dsp.ttl"
        "${t}a lv2:Plugin <sc>\n${t}doap:name"                           "${t}a lv2:Plugin , doap:Project <sc>\n${t}doap:name"
        "${t}${t}foaf:mbox <> <sc>\n"                                     ""
        "${t}rdfs:range atom:Float <sc>\n${t}lv2:default 0 <sc>\n${t}lv2:minimum 0 <sc>\n${t}lv2:maximum 1${t} <sc>\n${t}lv2:portProperty lv2:enumeration , lv2:toggled <sc>\n"
        "${t}rdfs:range atom:Bool <sc>\n${t}lv2:default 0 <sc>\n${t}lv2:minimum 0 <sc>\n${t}lv2:maximum 1${t} <sc>\n"
        "${t}lv2:portProperty lv2:enumeration <sc>\n"                   "")

    kestrel_edit("${KESTREL_LV2_BUNDLE}/ui.ttl"
        "${t}${t}opts:interface ,\n${t}${t}ui:noUserResize ,\n${t}${t}ui:resize <sc>\n"
        "${t}${t}opts:interface ,\n${t}${t}ui:resize <sc>\n"
        "${t}lv2:optionalFeature\n${t}${t}ui:noUserResize ,\n${t}${t}opts:interface ,\n"
        "${t}lv2:optionalFeature\n${t}${t}ui:noUserResize ,\n")

    kestrel_edit("${KESTREL_LV2_BUNDLE}/manifest.ttl"
        "<${uri}:preset1>\n${t}a pset:Preset <sc>\n${t}lv2:appliesTo <${uri}> <sc>\n${t}rdfs:label \"\" <sc>\n${t}state:state [ <${uri}:Program> \"0\"^^xsd:int <sc> ] .\n\n"
        "")
    return()
endif()

add_custom_command(TARGET KESTREL_LV2 POST_BUILD
    COMMAND "${CMAKE_COMMAND}"
            "-DKESTREL_LV2_BUNDLE=$<TARGET_FILE_DIR:KESTREL_LV2>"
            "-DKESTREL_LV2_URI=${KESTREL_LV2_URI}"
            -P "${CMAKE_CURRENT_LIST_FILE}"
    VERBATIM)
