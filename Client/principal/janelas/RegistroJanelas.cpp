#include "RegistroJanelas.h"

#include "ContextoCliente.h"
#include "frmCadFeriados.h"
#include "frmCadIntertravamentos.h"
#include "frmCadLocaisDeAcesso.h"
#include "frmCadPerfisDeAcesso.h"
#include "frmCadRefeicao.h"
#include "frmCadRenomear.h"
#include "frmCadZarvos.h"
#include "frmCadZonasDeTempo.h"
#include "frmConfiguracoes.h"
#include "frmListaIPConectado.h"
#include "frmManutencaoBD.h"
#include "frmSobre.h"
#include "frmTermoUso.h"
#include "frmTrocarSenha.h"

void RegistroJanelas::Registrar(const QString &janela, Fabrica fabrica)
{
    m_fabricas.insert(janela, std::move(fabrica));
}

const RegistroJanelas::Fabrica *RegistroJanelas::Procurar(const QString &janela) const
{
    const auto i = m_fabricas.constFind(janela);
    return i == m_fabricas.cend() ? nullptr : &i.value();
}

RegistroJanelas RegistroJanelas::Programa()
{
    RegistroJanelas r;
    // A free-standing window, not a child of the main window.
    r.Registrar(QStringLiteral("frmTrocarSenha"),
        [](ContextoCliente &contexto, QWidget *) { return new frmTrocarSenha(contexto); });
    r.Registrar(QStringLiteral("frmTermoUso"), [](ContextoCliente &contexto, QWidget *principal) {
        return new frmTermoUso(contexto.Conexao(), principal);
    });
    r.Registrar(QStringLiteral("frmSobre"), [](ContextoCliente &, QWidget *principal) -> QWidget * {
        frmSobre sobre(principal);
        sobre.ShowAsAbout();
        return nullptr;
    });
    r.Registrar(
        QStringLiteral("frmCadRenomear"), [](ContextoCliente &contexto, QWidget *principal) {
            return new frmCadRenomear(contexto, principal);
        });
    r.Registrar(QStringLiteral("frmCadZarvos"), [](ContextoCliente &contexto, QWidget *principal) {
        return new frmCadZarvos(contexto, principal);
    });
    r.Registrar(
        QStringLiteral("frmConfiguracoes"), [](ContextoCliente &contexto, QWidget *principal) {
            return new frmConfiguracoes(contexto, principal);
        });
    r.Registrar(
        QStringLiteral("frmCadFeriados"), [](ContextoCliente &contexto, QWidget *principal) {
            return new frmCadFeriados(contexto, principal);
        });
    r.Registrar(
        QStringLiteral("frmCadRefeicao"), [](ContextoCliente &contexto, QWidget *principal) {
            return new frmCadRefeicao(contexto, principal);
        });
    r.Registrar(QStringLiteral("frmCadIntertravamentos"),
        [](ContextoCliente &contexto, QWidget *principal) {
            return new frmCadIntertravamentos(contexto, principal);
        });
    r.Registrar(
        QStringLiteral("frmCadLocaisDeAcesso"), [](ContextoCliente &contexto, QWidget *principal) {
            return new frmCadLocaisDeAcesso(contexto, principal);
        });
    r.Registrar(
        QStringLiteral("frmCadZonasDeTempo"), [](ContextoCliente &contexto, QWidget *principal) {
            return new frmCadZonasDeTempo(contexto, principal);
        });
    r.Registrar(
        QStringLiteral("frmCadPerfisDeAcesso"), [](ContextoCliente &contexto, QWidget *principal) {
            return new frmCadPerfisDeAcesso(contexto, principal);
        });
    r.Registrar(
        QStringLiteral("frmManutencaoBD"), [](ContextoCliente &contexto, QWidget *principal) {
            return new frmManutencaoBD(contexto, principal);
        });
    // Opened from the settings dialog's advanced page.
    r.Registrar(
        QStringLiteral("frmListaIPConectado"), [](ContextoCliente &contexto, QWidget *principal) {
            return new frmListaIPConectado(contexto, principal);
        });
    return r;
}
