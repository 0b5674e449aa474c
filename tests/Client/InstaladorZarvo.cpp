// A station of the administration program that registers one TCP terminal
// through the terminal register, as an installer does: number, description,
// the address the monitor admits it from (checked), reader 1 from outside
// the controlled area into the first access location. The monitor's tests
// run it as a program of its own, since the two programs' code cannot share
// one executable.
//
// portaris-teste-instalador-zarvo <provider> <location> <user> <password>
//     <database> <number> <address>
// Exit status 0 when the terminal was saved; otherwise what the register
// showed goes to standard error.

#include "CadastroZarvos.h"
#include "ContextoCliente.h"
#include "TextosCliente.h"

#include <shared/ICaixaMensagem.h>
#include <shared/modGlobal.h>

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

void relatar(const QString &texto)
{
    std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
}

// The register's own boxes and questions, written out; they answer No: the
// installer's terminal raises none.
class JanelaRelatora final : public IJanelaZarvo
{
public:
    void Mostrar(const MensagemZarvo &m) override { relatar(m.texto); }
    bool Perguntar(const MensagemZarvo &m) override
    {
        relatar(m.texto);
        return false;
    }
    std::optional<QString> EscolherArquivo(
        const QString &, const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void CarregarSirenes(qint32) override { }
    void LimparSirenes() override { }
    void AbrirConfigBio() override { }
};

// The record bar's boxes: Yes to its question whether to save.
class CaixaRelatora final : public ICaixaMensagem
{
public:
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        relatar(pedido.texto);
        return modGlobal::vbYes;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication aplicacao(argc, argv);
    const QStringList args = aplicacao.arguments();
    if (args.size() != 8) {
        relatar(QStringLiteral("usage: %1 provider location user password database number "
                               "address")
                    .arg(args.value(0)));
        return 2;
    }
    modGlobal::DefinirCaixaMensagem(std::make_shared<CaixaRelatora>());
    QString erro;
    if (!TextosCliente::Instalar(&erro)) {
        relatar(erro);
        return 1;
    }
    platform::database::ParametrosConexao parametros;
    parametros.provedor = args.at(1);
    parametros.local = args.at(2);
    parametros.usuario = args.at(3);
    parametros.senha = args.at(4);
    parametros.banco = args.at(5);
    platform::database::Conexao conexao;
    if (const auto e = conexao.abrir(parametros); !e.ok()) {
        relatar(e.mensagem);
        return 1;
    }
    ContextoCliente contexto(conexao);
    contexto.OperadorSessao.NivelDeAcesso = SessaoOperador::NivelAdministrador;
    CVelBarCadastro bar(conexao, CadastroZarvos::Descricao(contexto));
    JanelaRelatora janela;
    CadastroZarvos cadastro(contexto, bar, janela);
    bar.DefinirFormulario(&cadastro);
    if (const auto e = cadastro.Abrir(); !e.ok()) {
        relatar(e.mensagem);
        return 1;
    }
    using Z = FormularioZarvo;
    bar.Clicar(Ferramenta::Novo);
    Z &f = cadastro.Formulario();
    f.definirTexto(Z::txtNumero, args.at(6));
    f.definirTexto(Z::txtDescricao, QStringLiteral("Terminal ") + args.at(6));
    f.definirTexto(Z::txtEnderecoIP, args.at(7));
    f.definir(Z::chkLeitorHabilitadoGeral, 1);
    // The first entry of the reader's location is the outside of the
    // controlled area; the first of its destinations, the first location.
    f.definir(Z::cboLeitorLocal, 0);
    f.definir(Z::cboLeitorAcessoA, 1);
    bar.Clicar(Ferramenta::Salvar);
    const bool gravado = !bar.Editando();
    bar.DefinirFormulario(nullptr);
    return gravado ? 0 : 1;
}
