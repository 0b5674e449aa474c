#pragma once

#include "ErroBanco.h"

#include <shared/DadosFuncao.h>

#include <QString>

#include <array>

class CSecurityPolicy;

namespace platform::database {
class Conexao;
}

// The system-wide settings the administration program works with, read once
// at start from Configuracoes, PoliticaSeguranca, Auditoria, Parametros and
// Funcoes. Windows and reports read them here; the settings dialog changes
// them together with the tables.
namespace modConfig {

// One function key of the terminals, indexed by Funcoes.COD_FUNCAO.
using DadosFuncao = ::DadosFuncao;

inline constexpr int kFuncoes = DadosFuncao::Quantidade;
// Bits 1 to 21 of Configuracoes.GravaEventos, one per recorded event kind.
inline constexpr int kEventosGravados = 21;

struct Configuracao
{
    // Configuracoes
    qint32 Comunicacao = 0;
    quint8 NumDigitos = 0;
    bool LiberaSaidaVisita = false;
    bool DesabilitaWebServer = false;
    qint16 QtdeTemplatesBio = 0;
    // PortaTCP when Comunicacao is not 0, else the serial port's number.
    qint32 Porta = 0;
    qint32 ListaOffline = 0;
    float EtiqMargemSuperior = 0;
    float EtiqMargemEsquerda = 0;
    float EtiqLargura = 0;
    float EtiqAltura = 0;
    quint8 EtiqLinhas = 0;
    quint8 EtiqColunas = 0;
    float EtiqDistanciaColunas = 0;
    float EtiqDistanciaLinhas = 0;
    qint32 EtiqTamanhoPapel = 0;
    float EtiqAlturaFolha = 0;
    float EtiqLarguraFolha = 0;
    bool EtiqFoto = false;
    bool EtiqCodBarras = false;
    // GravaEventos bit k at index k - 1: GravaPassouCartao (1) to
    // GravaAuxiliarFechado (21).
    std::array<bool, kEventosGravados> GravaEventos {};
    QString IPServidorSMTP;
    qint32 PortaServidorSMTP = 0;
    QString UserSMTP;
    // Kept as stored; never logged.
    QString PassSMTP;
    bool HabilitarCadastroDigitaisBio = false;
    bool HabilitarRelogioSegundos = false;
    quint8 IntervaloBuscaTemplate = 0;
    bool SobrescreverDigitaisBio = false;
    quint8 TempoEsperaAutorizacao = 0;
    bool ControlarMarcacaoPorMinuto = false;
    bool MonitorarGiroCatraca = false;
    bool IDExportacaoVazio = false;
    bool PermissaoEntrada = false;

    // PoliticaSeguranca
    qint16 CompMinDigitSenha = 0;
    bool HabComplexidadeSenha = false;
    qint16 PeriodoTrocaSenha = 0;
    qint16 NaoPermitirNSenhas = 0;
    qint16 BloqueioAposNMalSucedidas = 0;
    bool HabilitarCriptoSenhaLogin = false;
    bool PedirSenhaLoginMon = false;
    bool OperadorLiberaPorta = false;
    // True: operators may not generate manual markings.
    bool GerarMarcacao = false;

    // Auditoria
    bool AuditoriaLogin = false;
    bool AuditoriaLogoff = false;
    bool AuditoriaAltPerfil = false;
    bool AuditoriaAltZonaTempo = false;
    bool AuditoriaAltLocaisAcesso = false;
    bool AuditoriaAltCadZarvos = false;
    bool AuditoriaAltCadFunc = false;
    bool AuditoriaAltCadVisit = false;
    bool AuditoriaLibAcessoMon = false;
    bool AuditoriaBloqLogin = false;
    bool AuditoriaMarcacoes = false;
    bool AuditoriaUsuarioBIO = false;
    bool AuditoriaAltCartoes = false;
    bool AuditoriaAltFeriados = false;
    bool AuditoriaAcessoNegado = false;

    // Parametros 'Utiliza500SemDigital': 0 250 cards, 1 500, 2 1000, 3 8000.
    qint16 TamanhoListaSemDigital = 0;

    std::array<DadosFuncao, kFuncoes> Funcoes {};

    // Event kind k (1 to 21) is recorded.
    bool GravaEvento(int k) const { return k >= 1 && k <= kEventosGravados && GravaEventos[k - 1]; }
};

// What went wrong in a load: the table and the engine's or the rule's words.
struct [[nodiscard]] ResultadoCarga
{
    bool ok = true;
    QString erro;
};

// Reads every setting into config. A missing table or row, a Null where the
// setting has no rule for it, a value outside its type or a function key
// outside 0 to 9 stops the load with the reason; what was read before stays.
ResultadoCarga CarregarConfiguracoes(platform::database::Conexao &conexao, Configuracao &config);

// Writes the settings the operator changed back to the database, in one
// transaction with everything that goes with them: an audit entry of kind
// "CONFIGURACOES" for each changed setting whose stored value differs, the
// reset of every operator's failed-logon count when the block threshold
// changed, the operators' logins and passwords stored enciphered or plain as
// the policy now asks, and the removal of every disabled function key from
// the terminals that offer it.
//
// A setting counts as the operator's change when nova differs from
// carregada (the values this run loaded or last saved); only those columns
// are written, so what another station saved meanwhile stays. The bits 0
// and above 21 of GravaEventos, which no setting holds, are cleared; missing
// Funcoes and 'Utiliza500SemDigital' rows are added. Any failure rolls
// everything back and is returned.
[[nodiscard]] platform::database::ErroBanco SalvarConfiguracoes(
    platform::database::Conexao &conexao, CSecurityPolicy &politica, const Configuracao &carregada,
    const Configuracao &nova);

// The folder part of a path, up to and including its last "/" (or ":" and
// "\" of a path written the other way); the program folder for an empty
// path.
QString ObterDiretorio(const QString &caminho);
// The file name after that separator; empty for an empty path.
QString ObterNomeArquivo(const QString &caminho);

} // namespace modConfig
