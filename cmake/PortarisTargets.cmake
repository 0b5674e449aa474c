include(VersaoArquivo)
include(VersoesCarregadas)

# One standard for every target: C++20, warnings as the build's conscience,
# hidden visibility, strict Qt string handling.

option(PORTARIS_WERROR "Treat warnings as errors" ON)
option(PORTARIS_SANITIZE "Build with address and undefined-behaviour sanitizers" OFF)

find_program(PORTARIS_CCACHE ccache)
if(PORTARIS_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_C_COMPILER_LAUNCHER ${PORTARIS_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${PORTARIS_CCACHE})
endif()

# A clone in another folder (CI's, a worktree's) compiles the same objects:
# the source and build folders are written relative into the debug
# information and into __FILE__, so the compiler cache (run with its base
# directory at the clone's root by portaris.sh) finds what another clone left.
add_compile_options(
    -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)

# The sanitizers reach every target of the tree, benchmarks and helper
# libraries of the tests included: an object built with them cannot be linked
# into a program built without.
if(PORTARIS_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)
set(CMAKE_AUTOUIC OFF)
if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE RelWithDebInfo)
endif()

# Most of a compiler run goes to reading Qt's headers, so each target's
# sources are compiled in batches, one compiler run per batch. A developer who
# prefers to compile file by file configures with -DCMAKE_UNITY_BUILD=OFF.
# File-local names must therefore stay unique within a target.
set(CMAKE_UNITY_BUILD ON CACHE BOOL "Compile each target's sources in batches (unity build)")
set(CMAKE_UNITY_BUILD_BATCH_SIZE 16 CACHE STRING "Sources per batch of the unity build (0: the whole target)")

# The build type the scripts use carries line tables and function names only
# (-g1): a crash's back-trace still names every frame, inlined ones included,
# with its file and line, and compiling takes less time than with the full
# debug information (-g) that inspecting variables needs; that comes with
# -DPORTARIS_DEBUG_FULL=ON or the Debug build type.
option(PORTARIS_DEBUG_FULL "Full debug information (-g) in RelWithDebInfo builds instead of line tables (-g1)" OFF)
if(NOT PORTARIS_DEBUG_FULL)
    foreach(lang C CXX)
        string(REGEX REPLACE "(^| )-g($| )" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO
            "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
    endforeach()
endif()

function(portaris_apply_standard target)
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        POSITION_INDEPENDENT_CODE ON)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
        -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
    if(PORTARIS_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_FOREACH
        QT_NO_URL_CAST_FROM_STRING QT_USE_QSTRINGBUILDER)
endfunction()

# portaris_library(<name> STATIC|SHARED SOURCES ... [LINKS ...] [PUBLIC_LINKS ...] [VERSAO a.b.c.d])
# VERSAO: the file version a shared library is stamped with (portaris_versao_arquivo).
function(portaris_library name kind)
    cmake_parse_arguments(ARG "" "VERSAO" "SOURCES;LINKS;PUBLIC_LINKS" ${ARGN})
    add_library(${name} ${kind} ${ARG_SOURCES})
    portaris_apply_standard(${name})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} PUBLIC ${ARG_PUBLIC_LINKS})
    if(NOT ARG_VERSAO AND DEFINED PORTARIS_VERSAO_${name})
        set(ARG_VERSAO ${PORTARIS_VERSAO_${name}})
    endif()
    if(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE")
        portaris_versao_arquivo(${name} TIPO 2 VERSAO "${ARG_VERSAO}")
    endif()
endfunction()

# portaris_parte(<name> PASTA <folder> SOURCES ... [SOBRE <parts and libraries> ...]
#                [LISTA <global property>] [PELO_NOME_DA_PASTA])
# One part of a program: an object library whose headers its users see
# through its folder alone, and which sees only the folders of what it is
# declared on (SOBRE, passed on to the parts above it), so that an include
# that reaches past a part's declared dependencies does not compile. With
# PELO_NOME_DA_PASTA a header is included with its folder ("terminal/CZarvo.h"),
# through a folder of links the part gets; otherwise by its name alone, with
# the part's folder on the path. The part's name is added to the global
# property LISTA, from which the program's library gathers its objects.
function(portaris_parte nome)
    cmake_parse_arguments(ARG "PELO_NOME_DA_PASTA" "PASTA;LISTA" "SOURCES;SOBRE" ${ARGN})
    add_library(${nome} OBJECT ${ARG_SOURCES})
    portaris_apply_standard(${nome})
    if(ARG_PELO_NOME_DA_PASTA)
        set(raiz ${CMAKE_CURRENT_BINARY_DIR}/pastas/${nome})
        file(MAKE_DIRECTORY ${raiz})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_PASTA} ${raiz}/${ARG_PASTA} SYMBOLIC)
        target_include_directories(${nome} PUBLIC ${raiz})
    else()
        target_include_directories(${nome} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_PASTA})
    endif()
    target_link_libraries(${nome} PUBLIC ${ARG_SOBRE})
    if(ARG_LISTA)
        set_property(GLOBAL APPEND PROPERTY ${ARG_LISTA} ${nome})
    endif()
endfunction()

# portaris_executable(<name> SOURCES ... [LINKS ...] [VERSAO a.b.c.d])
function(portaris_executable name)
    cmake_parse_arguments(ARG "" "VERSAO" "SOURCES;LINKS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    portaris_apply_standard(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS})
    if(NOT ARG_VERSAO AND DEFINED PORTARIS_VERSAO_${name})
        set(ARG_VERSAO ${PORTARIS_VERSAO_${name}})
    endif()
    portaris_versao_arquivo(${name} VERSAO "${ARG_VERSAO}")
endfunction()

# Every test program links the large static libraries of the program it
# tests, and there are dozens of them: lld links one in a fraction of the time
# and memory of the default linker. Without it the default linker does.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld PORTARIS_LLD)
if(NOT PORTARIS_LLD)
    message(STATUS "lld not found: test programs link with the default linker (tools/setup.sh installs lld)")
endif()

# portaris_caminhos_construidos(<target> <NAME> <path> ...): each path (a
# generator expression such as $<TARGET_FILE:x> too) reaches the target's code
# as the string macro NAME, relative to the build's bin folder, where every
# program runs from; tests/CaminhoConstruido.h turns it back into a path. An
# absolute path in a macro differs in every clone of the project, and the
# compiler cache cannot map it: each clone would compile the target anew.
function(portaris_caminhos_construidos target)
    set(pares ${ARGN})
    while(pares)
        list(POP_FRONT pares nome caminho)
        target_compile_definitions(${target} PRIVATE
            ${nome}="$<PATH:RELATIVE_PATH,${caminho},${CMAKE_RUNTIME_OUTPUT_DIRECTORY}>")
    endwhile()
endfunction()

# portaris_test(<name> SOURCES ... [LINKS ...] [LABELS ...] [TIMEOUT s] [FIXTURES f]
#               [RESOURCE_LOCK r] [SEM_QT])
# GUI tests run offscreen; every test gets a time-out so a hang fails the run.
# FIXTURES names ctest fixtures the tests need (a server started for the run);
# RESOURCE_LOCK a resource its tests never share with another's at once.
# SEM_QT: a program that uses no Qt does not start from the tests' shared
# precompiled header (tests/CMakeLists.txt), made with Qt's macros.
function(portaris_test name)
    cmake_parse_arguments(ARG "SEM_QT" "TIMEOUT;FIXTURES;RESOURCE_LOCK" "SOURCES;LINKS;LABELS" ${ARGN})
    # Optional properties only when given: an empty value would drop out of
    # the property list and shift every later name and value.
    set(extras)
    if(ARG_LABELS)
        list(APPEND extras LABELS "${ARG_LABELS}")
    endif()
    if(ARG_FIXTURES)
        list(APPEND extras FIXTURES_REQUIRED ${ARG_FIXTURES})
    endif()
    if(ARG_RESOURCE_LOCK)
        list(APPEND extras RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    add_executable(${name} ${ARG_SOURCES})
    portaris_apply_standard(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
    if(TARGET portaris_testes_cabecalhos AND NOT ARG_SEM_QT)
        target_precompile_headers(${name} REUSE_FROM portaris_testes_cabecalhos)
    endif()
    if(PORTARIS_LLD)
        target_link_options(${name} PRIVATE -fuse-ld=lld)
    endif()
    if(PORTARIS_TESTES_POR_CASO)
        include(GoogleTest)
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            PROPERTIES
                TIMEOUT ${ARG_TIMEOUT}
                ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                ${extras})
        portaris_test_duracoes(${name})
    else()
        portaris_test_partes(${name} ${ARG_TIMEOUT} ${extras})
    endif()
endfunction()

# How ctest runs a test program. By default each program runs whole, split
# into parts by gtest's sharding so that no part takes much more than
# PORTARIS_SEGUNDOS_POR_PARTE on the times of tests/duracoes-programas.txt:
# a process for each of some three thousand cases costs more processor time
# than the cases themselves (a test program loads some eighty libraries),
# which a 2-core machine pays in full. With PORTARIS_TESTES_POR_CASO each
# case is a ctest test of its own (ctest -R Suite.Case), as when following
# one test.
option(PORTARIS_TESTES_POR_CASO "One ctest test for each test case" OFF)
set(PORTARIS_SEGUNDOS_POR_PARTE 20 CACHE STRING "Seconds of a test program's part")
set(PORTARIS_DURACOES_PROGRAMAS ${PROJECT_SOURCE_DIR}/tests/duracoes-programas.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PORTARIS_DURACOES_PROGRAMAS})

# portaris_test_partes(<program> <time-out of a case> <properties>...): the
# program's parts, each "<program>/<n>" (the program's name alone when it has
# one), longest first by their COST. A part's time-out is three cases' worth,
# at least 10 minutes: it only has to catch a part that hangs.
function(portaris_test_partes name tempo)
    file(STRINGS ${PORTARIS_DURACOES_PROGRAMAS} linhas REGEX "^[0-9.]+ ${name}( [0-9.]+)?$")
    set(segundos 1)
    set(maior "")
    if(linhas)
        string(REGEX MATCH "^([0-9]+)[^ ]* [^ ]+( ([0-9]+))?" _ "${linhas}")
        set(segundos ${CMAKE_MATCH_1})
        set(maior "${CMAKE_MATCH_3}")
    endif()
    math(EXPR partes
        "(${segundos} + ${PORTARIS_SEGUNDOS_POR_PARTE} - 1) / ${PORTARIS_SEGUNDOS_POR_PARTE}")
    if(partes LESS 1)
        set(partes 1)
    endif()
    math(EXPR limite "${tempo} * 3")
    if(limite LESS 600)
        set(limite 600)
    endif()
    # A program whose parts are even costs its share per part; one with a
    # long case costs its longest part in every part, since any of them
    # may be the one that holds the case: started first, it does not end
    # the run alone.
    math(EXPR custo "(${segundos} + ${partes} - 1) / ${partes}")
    if(maior AND maior GREATER custo)
        set(custo ${maior})
    endif()
    math(EXPR ultima "${partes} - 1")
    foreach(i RANGE ${ultima})
        set(teste ${name})
        if(partes GREATER 1)
            set(teste ${name}/${i})
        endif()
        add_test(NAME ${teste} COMMAND ${name})
        set_tests_properties(${teste} PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${partes};GTEST_SHARD_INDEX=${i}"
            TIMEOUT ${limite}
            COST ${custo}
            ${ARGN})
    endforeach()
endfunction()

# The slow tests' measured run times (tests/duracoes.txt: seconds, program,
# test) become their ctest COST, so that ctest starts the longest first and
# they do not end the run alone. ctest's own history cannot do this on a
# clean build folder, nor for the parameterised cases at all: their names
# hold blanks, which its history file does not keep.
set(PORTARIS_DURACOES ${PROJECT_SOURCE_DIR}/tests/duracoes.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PORTARIS_DURACOES})

# portaris_duracao(<test>): the listed seconds of a test added with
# add_test (listed under its own name as program and test) become its COST.
function(portaris_duracao teste)
    file(STRINGS ${PORTARIS_DURACOES} linhas REGEX "^[0-9.]+ ${teste} ${teste}$")
    if(linhas)
        string(REGEX MATCH "^[0-9.]+" segundos "${linhas}")
        set_tests_properties(${teste} PROPERTIES COST ${segundos})
    endif()
endfunction()

# The discovered cases exist only when ctest runs, so the costs of a gtest
# program go into a file ctest includes after its discovery: a case is
# looked up by its gtest name (ctest's name may add a comment on the
# parameter).
function(portaris_test_duracoes name)
    file(STRINGS ${PORTARIS_DURACOES} linhas REGEX "^[0-9.]+ ${name} ")
    set(pares "")
    foreach(linha IN LISTS linhas)
        string(REGEX MATCH "^([0-9.]+) [^ ]+ (.+)$" _ "${linha}")
        string(APPEND pares " [==[${CMAKE_MATCH_2}]==] ${CMAKE_MATCH_1}")
    endforeach()
    set(arquivo ${CMAKE_CURRENT_BINARY_DIR}/${name}_duracoes.cmake)
    file(CONFIGURE OUTPUT ${arquivo} @ONLY CONTENT [=[
set(duracoes@pares@)
foreach(teste IN LISTS @name@_TESTS)
    string(REGEX REPLACE " +#.*" "" curto "${teste}")
    list(FIND duracoes "${curto}" i)
    if(i GREATER -1)
        math(EXPR i "${i} + 1")
        list(GET duracoes ${i} segundos)
        set_tests_properties("${teste}" PROPERTIES COST ${segundos})
    endif()
endforeach()
]=])
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${arquivo})
endfunction()

# portaris_moc_onde_preciso(<folder>): turns the meta-object compiler off for
# every target under the folder whose sources (and each source's header of
# the same name) declare no Q_OBJECT, Q_GADGET or Q_NAMESPACE and include no
# generated moc file. Most of the tree needs none, and each target's moc step
# otherwise scans and runs again in every fresh build folder, which no
# compiler cache serves. Called once all targets exist.
function(portaris_moc_onde_preciso pasta)
    get_property(alvos DIRECTORY ${pasta} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(alvo IN LISTS alvos)
        get_target_property(tipo ${alvo} TYPE)
        get_target_property(automoc ${alvo} AUTOMOC)
        if(tipo STREQUAL "INTERFACE_LIBRARY" OR tipo STREQUAL "UTILITY" OR NOT automoc)
            continue()
        endif()
        get_target_property(fontes ${alvo} SOURCES)
        get_target_property(origem ${alvo} SOURCE_DIR)
        set(precisa OFF)
        foreach(fonte IN LISTS fontes)
            if(fonte MATCHES "^\\$<")
                # A generated source may need moc: leave the target alone.
                set(precisa ON)
                break()
            endif()
            get_filename_component(caminho ${fonte} ABSOLUTE BASE_DIR ${origem})
            set(candidatos ${caminho})
            if(caminho MATCHES "\\.(cpp|cxx|cc)$")
                string(REGEX REPLACE "\\.[^.]+$" ".h" cabecalho ${caminho})
                list(APPEND candidatos ${cabecalho})
            endif()
            foreach(arquivo IN LISTS candidatos)
                if(EXISTS ${arquivo} AND NOT IS_DIRECTORY ${arquivo}
                        AND arquivo MATCHES "\\.(cpp|cxx|cc|h|hpp)$")
                    file(STRINGS ${arquivo} achado LIMIT_COUNT 1
                        REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include +[\"<](moc_[^\">]+|[^\">]+\\.moc)[\">]")
                    if(achado)
                        set(precisa ON)
                        break()
                    endif()
                endif()
            endforeach()
            if(precisa)
                break()
            endif()
        endforeach()
        if(NOT precisa)
            set_target_properties(${alvo} PROPERTIES AUTOMOC OFF)
        endif()
    endforeach()
    get_property(subpastas DIRECTORY ${pasta} PROPERTY SUBDIRECTORIES)
    foreach(subpasta IN LISTS subpastas)
        portaris_moc_onde_preciso(${subpasta})
    endforeach()
endfunction()

# portaris_lotes_relativos(<folder>): the unity build's batches for every
# target under the folder, written by the project itself: each batch includes
# its sources by paths relative to the batch, where CMake's own batches name
# them by absolute paths. A batch is then the same file in every clone of the
# project, so the compiler cache finds it by its text alone (direct mode)
# instead of running the preprocessor over every batch of a fresh clone.
# Sources that CMake would leave out of a batch (generated, marked
# SKIP_UNITY_BUILD_INCLUSION, with options of their own, not C++) are left
# to compile on their own. Called once all targets exist.
function(portaris_lotes_relativos pasta)
    get_property(alvos DIRECTORY ${pasta} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(alvo IN LISTS alvos)
        get_target_property(tipo ${alvo} TYPE)
        if(tipo STREQUAL "INTERFACE_LIBRARY" OR tipo STREQUAL "UTILITY")
            continue()
        endif()
        # A target that needs moc keeps CMake's batches: moc would take a
        # source left out of the build for a header of its own.
        get_target_property(unidade ${alvo} UNITY_BUILD)
        get_target_property(automoc ${alvo} AUTOMOC)
        if(NOT unidade OR automoc)
            continue()
        endif()
        get_target_property(tamanho ${alvo} UNITY_BUILD_BATCH_SIZE)
        if(NOT tamanho)
            set(tamanho 0)
        endif()
        get_target_property(fontes ${alvo} SOURCES)
        get_target_property(origem ${alvo} SOURCE_DIR)
        get_target_property(saida ${alvo} BINARY_DIR)
        set(juntas)
        foreach(fonte IN LISTS fontes)
            if(fonte MATCHES "^\\$<" OR NOT fonte MATCHES "\\.(cpp|cxx|cc)$")
                continue()
            endif()
            get_filename_component(caminho ${fonte} ABSOLUTE BASE_DIR ${origem})
            set(fora OFF)
            foreach(propriedade GENERATED SKIP_UNITY_BUILD_INCLUSION
                    COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
                get_source_file_property(valor ${caminho} TARGET_DIRECTORY ${alvo} ${propriedade})
                if(valor AND NOT valor STREQUAL "NOTFOUND")
                    set(fora ON)
                endif()
            endforeach()
            if(NOT fora AND EXISTS ${caminho})
                list(APPEND juntas ${caminho})
            endif()
        endforeach()
        # A lone source gets a batch too: a source two targets of a folder
        # share is left out of the build of both once either batches it.
        if(NOT juntas)
            continue()
        endif()
        set(pasta_lotes ${saida}/lotes/${alvo})
        set(lote 0)
        set(conteudo "/* The sources of ${alvo}, compiled as one. */\n")
        set(no_lote 0)
        set(lotes)
        foreach(caminho IN LISTS juntas)
            file(RELATIVE_PATH relativo ${pasta_lotes} ${caminho})
            string(APPEND conteudo "#include \"${relativo}\"\n")
            math(EXPR no_lote "${no_lote} + 1")
            if(tamanho GREATER 0 AND no_lote EQUAL tamanho)
                file(CONFIGURE OUTPUT ${pasta_lotes}/lote_${lote}.cpp CONTENT "${conteudo}" @ONLY)
                list(APPEND lotes ${pasta_lotes}/lote_${lote}.cpp)
                math(EXPR lote "${lote} + 1")
                set(conteudo "/* The sources of ${alvo}, compiled as one. */\n")
                set(no_lote 0)
            endif()
        endforeach()
        if(no_lote GREATER 0)
            file(CONFIGURE OUTPUT ${pasta_lotes}/lote_${lote}.cpp CONTENT "${conteudo}" @ONLY)
            list(APPEND lotes ${pasta_lotes}/lote_${lote}.cpp)
        endif()
        set_source_files_properties(${juntas} TARGET_DIRECTORY ${alvo}
            PROPERTIES HEADER_FILE_ONLY ON)
        target_sources(${alvo} PRIVATE ${lotes})
        set_target_properties(${alvo} PROPERTIES UNITY_BUILD OFF)
    endforeach()
    get_property(subpastas DIRECTORY ${pasta} PROPERTY SUBDIRECTORIES)
    foreach(subpasta IN LISTS subpastas)
        portaris_lotes_relativos(${subpasta})
    endforeach()
endfunction()
