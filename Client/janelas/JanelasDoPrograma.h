#pragma once

class RegistroJanelas;

// Each part of the program declares its windows in its own folder, one line
// a window (see RegistroJanelas); the program's registry calls each of these
// once.
void DeclararJanelasInicio(RegistroJanelas &registro);
void DeclararJanelasConfiguracoes(RegistroJanelas &registro);
void DeclararJanelasRegras(RegistroJanelas &registro);
void DeclararJanelasTerminais(RegistroJanelas &registro);
void DeclararJanelasRenomear(RegistroJanelas &registro);
void DeclararJanelasRelatorios(RegistroJanelas &registro);
void DeclararJanelasBilhetes(RegistroJanelas &registro);
void DeclararJanelasEmpresas(RegistroJanelas &registro);
void DeclararJanelasRep(RegistroJanelas &registro);
void DeclararJanelasCartoes(RegistroJanelas &registro);
void DeclararJanelasPessoas(RegistroJanelas &registro);
void DeclararJanelasVisitantes(RegistroJanelas &registro);
void DeclararJanelasBiometria(RegistroJanelas &registro);
