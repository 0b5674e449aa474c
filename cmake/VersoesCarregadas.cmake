# The file versions of the deliverables the updater carries, by target: the
# updater's items compare an installed copy's stamp with these, so a carried
# file must be stamped with the version its item writes it as. Every other
# target carries the project's version.
set(PORTARIS_VERSAO_Portaris 6.3.0.7)
set(PORTARIS_VERSAO_PortarisMon 6.3.0.7)
set(PORTARIS_VERSAO_Cifrel 2.0.0.0)
set(PORTARIS_VERSAO_Zarvo2K 1.0.6.0)
set(PORTARIS_VERSAO_ZarvoTcp 1.0.4.2)
set(PORTARIS_VERSAO_ZarvoCom 2.0.0.9)
# Our stand-ins for the fingerprint readers' libraries.
set(PORTARIS_VERSAO_NBioBSP 4.8.4.0)
set(PORTARIS_VERSAO_SPL_ASO15 1.0.0.1)
