# The file-version stamp every deliverable carries: the four-part file and
# product versions in the layout of the older platform's fixed version record,
# behind a marker the updater's version reader looks for. It lives in a
# section of its own and is kept even though no code refers to it.

set(PORTARIS_VERSAO_COMPILACAO 0 CACHE STRING "Fourth part of the file version stamped into the deliverables")

# portaris_versao_arquivo(<target> [TIPO <1 program | 2 library>] [VERSAO a.b.c.d])
# Without VERSAO the stamp is the project's version and PORTARIS_VERSAO_COMPILACAO;
# a deliverable the updater carries under a version of its own (the cipher
# library, the terminal libraries, the programs) gives it whole.
function(portaris_versao_arquivo target)
    cmake_parse_arguments(ARG "" "TIPO;VERSAO" "" ${ARGN})
    if(NOT ARG_TIPO)
        set(ARG_TIPO 1)
    endif()
    if(ARG_VERSAO)
        if(NOT ARG_VERSAO MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
            message(FATAL_ERROR "portaris_versao_arquivo(${target}): VERSAO must be a.b.c.d, not ${ARG_VERSAO}")
        endif()
        set(maior ${CMAKE_MATCH_1})
        set(menor ${CMAKE_MATCH_2})
        set(revisao ${CMAKE_MATCH_3})
        set(compilacao ${CMAKE_MATCH_4})
    else()
        set(maior ${PROJECT_VERSION_MAJOR})
        set(menor ${PROJECT_VERSION_MINOR})
        set(revisao ${PROJECT_VERSION_PATCH})
        if(NOT revisao)
            set(revisao 0)
        endif()
        set(compilacao ${PORTARIS_VERSAO_COMPILACAO})
    endif()
    set(arquivo ${CMAKE_CURRENT_BINARY_DIR}/${target}_versao_arquivo.cpp)
    file(CONFIGURE OUTPUT ${arquivo} CONTENT [==[
/* Generated: the file-version stamp of @target@. */
#include <cstdint>

struct PortarisVersaoArquivo
{
    char marcador[24];
    std::uint32_t palavras[13];
};

namespace {
[[gnu::used, gnu::section(".portaris_versao"), gnu::aligned(4)]]
const PortarisVersaoArquivo portaris_versao_arquivo = {
    "PORTARIS-VERSIONINFO-1",
    { 0xFEEF04BDu, 0x00010000u,
      (@maior@u << 16) | @menor@u, (@revisao@u << 16) | @compilacao@u,
      (@maior@u << 16) | @menor@u, (@revisao@u << 16) | @compilacao@u,
      0x3Fu, 0u, 0x40004u, @ARG_TIPO@u, 0u, 0u, 0u }
};
} // namespace
]==] @ONLY)
    target_sources(${target} PRIVATE ${arquivo})
    set_source_files_properties(${arquivo} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
