// Sending a person's stored templates again to chosen terminals: the list of
// compatible terminals, what a send writes in one go, and the window as the
// operator sees it, on both engines.

#include "../terminal/ZarvoPadrao.h"
#include "RegistroJanelas.h"

#include "SelZarvosEnviaBio.h"
#include "TesteJanela.h"
#include "TitularDeTeste.h"
#include "frmSelZarvosEnviaBio.h"
#include <shared/FilaTemplates.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace teste {

// Stands for the enrolment window: the person it hands to the send window.
class HamsterDeTeste : public QWidget
{
    Q_OBJECT

public:
    Q_INVOKABLE QString getCodPessoa() const { return codigo; }
    Q_INVOKABLE QString GetPessoaNome() const { return nome; }
    QString codigo;
    QString nome;
};

namespace {

using Familia = SelZarvosEnviaBio::Familia;

// Terminals by model: the four Nitgen models, LC, LM, a Lumo, a Nitgen
// terminal with biometrics off and an inactive one.
struct TerminalTeste
{
    quint8 numero;
    int equipamento;
    bool usaBiometria;
    bool inativo;
};
constexpr TerminalTeste TerminaisTeste[] = { { 1, 1, true, false }, { 2, 3, true, false },
    { 3, 5, true, false }, { 4, 6, true, false }, { 5, 7, true, false }, { 6, 8, true, false },
    { 7, 2, true, false }, { 8, 1, false, false }, { 9, 1, true, true } };

const char *const Armazenados[] = { "UsuariosBio", "UsuariosBioCama", "UsuariosBioSagem" };
const char *const Especificos[]
    = { "UsuariosEspecificosBio", "UsuariosEspecificosBioCama", "UsuariosEspecificosBioSagem" };

QByteArray bytesModelo(int tamanho, int semente)
{
    QByteArray b(tamanho, '\0');
    for (int i = 0; i < tamanho; ++i)
        b[i] = char((i * 13 + semente * 7 + 1) & 0xFF);
    return b;
}

class EnvioBiometria : public TesteJanela
{
protected:
    void SetUp() override
    {
        TesteJanela::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const TerminalTeste &t : TerminaisTeste) {
            QVariantMap colunas = zarvoPadrao(t.numero);
            colunas[QStringLiteral("UsaBiometria")] = t.usaBiometria;
            colunas[QStringLiteral("EquipamentoBiometria")] = t.equipamento;
            colunas[QStringLiteral("ZarvoInativo")] = t.inativo;
            inserir(QStringLiteral("Zarvos"), colunas);
        }
    }

    // The person's stored row of family f (0 Nitgen, 1 LC, 2 LM); its Codigo.
    qint64 armazenar(int f, qint64 cod, const QString &cartao)
    {
        const int tamanho = f == 0 ? 404 : (f == 1 ? 502 : 256);
        exec(QStringLiteral(
                 "INSERT INTO %1 (COD_PESSOA, Cartao, Template1, Template2) VALUES (?, ?, ?, ?)")
                 .arg(QLatin1String(Armazenados[f])),
            { cod, cartao, bytesModelo(tamanho, 1), bytesModelo(tamanho, 2) });
        return valor(
            QStringLiteral("SELECT MAX(Codigo) FROM %1").arg(QLatin1String(Armazenados[f])))
            .toLongLong();
    }
    void especifico(int f, qint64 codigo, int terminal)
    {
        exec(QStringLiteral("INSERT INTO %1 (CodigoUsuario, NumeroZarvo) VALUES (?, ?)")
                 .arg(QLatin1String(Especificos[f])),
            { codigo, terminal });
    }
    int contar(const QString &sql, const QVariantList &valores = {})
    {
        return valor(sql, valores).toInt();
    }
    // "terminal:user" of a queue's rows, in terminal order.
    QStringList fila(const char *tabela)
    {
        auto r = conexao().consultar(
            QStringLiteral("SELECT NumZarvo, Usuario FROM %1 ORDER BY NumZarvo, COD_TEMPLATE")
                .arg(QLatin1String(tabela)));
        QStringList l;
        for (; !r.eof(); r.proximo())
            l << QStringLiteral("%1:%2")
                     .arg(r.inteiro(QStringLiteral("NumZarvo")))
                     .arg(r.texto(QStringLiteral("Usuario")));
        return l;
    }
    // "terminal" of a per-terminal table's rows, in order.
    QStringList especificos(int f)
    {
        auto r = conexao().consultar(QStringLiteral("SELECT NumeroZarvo FROM %1 ORDER BY "
                                                    "NumeroZarvo")
                                         .arg(QLatin1String(Especificos[f])));
        QStringList l;
        for (; !r.eof(); r.proximo())
            l << QString::number(r.inteiro(QStringLiteral("NumeroZarvo")));
        return l;
    }

    // The window as the enrolment window opens it for the person.
    std::unique_ptr<frmSelZarvosEnviaBio> abrirPara(qint64 cod, const QString &nome)
    {
        contexto->OperadorSessao.NivelDeAcesso = SessaoOperador::NivelAdministrador;
        hamster.codigo = QString::number(cod);
        hamster.nome = nome;
        const auto registro = RegistroJanelas::Programa();
        const auto *declaracao = registro.Procurar(QStringLiteral("frmSelZarvosEnviaBio"));
        EXPECT_NE(declaracao, nullptr);
        if (!declaracao)
            return {};
        EXPECT_EQ(declaracao->abertaPor, QStringLiteral("frmHamster"));
        std::unique_ptr<frmSelZarvosEnviaBio> j(
            static_cast<frmSelZarvosEnviaBio *>(declaracao->fabrica(*contexto, &hamster)));
        j->show();
        QCoreApplication::processEvents();
        return j;
    }
    static QStringList linhasDaLista(const QTreeWidget *lista)
    {
        QStringList l;
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *it = lista->topLevelItem(i);
            l << it->text(0) + QLatin1Char('|') + it->text(1)
                    + (it->checkState(0) == Qt::Checked ? QStringLiteral("|x") : QString());
        }
        return l;
    }
    static void marcar(QTreeWidget *lista, int linha, bool marcado)
    {
        lista->topLevelItem(linha)->setCheckState(0, marcado ? Qt::Checked : Qt::Unchecked);
    }

    HamsterDeTeste hamster;
};

// Which terminals a person's stored families bring to the list, and which
// come ticked.
TEST_P(EnvioBiometria, ListsOnlyTheActiveTerminalsThatTakeThePersonsFamilies)
{
    const struct
    {
        const char *caso;
        QList<int> familias;
        QList<int> esperados;
    } casos[] = {
        { "Nitgen only", { 0 }, { 1, 2, 3, 4 } },
        { "LC only", { 1 }, { 5 } },
        { "LM only", { 2 }, { 6 } },
        { "all three", { 0, 1, 2 }, { 1, 2, 3, 4, 5, 6 } },
        { "none", {}, {} },
    };
    int n = 0;
    for (const auto &caso : casos) {
        const QString cartao = QString::number(100 + n++);
        const qint64 cod = pessoaComCartao(conexao(), cartao);
        for (int f : caso.familias)
            armazenar(f, cod, cartao);
        SelZarvosEnviaBio logica(conexao());
        ASSERT_TRUE(logica.Carregar(cod).ok()) << caso.caso;
        QList<int> listados;
        for (const auto &item : logica.Itens())
            listados << item.numero;
        EXPECT_EQ(listados, caso.esperados) << caso.caso;
    }

    // The rows as the list shows them; a per-terminal row ticks its terminal.
    const qint64 cod = pessoaComCartao(conexao(), QStringLiteral("555"));
    const qint64 bio = armazenar(0, cod, QStringLiteral("555"));
    const qint64 lm = armazenar(2, cod, QStringLiteral("555"));
    especifico(0, bio, 3);
    especifico(2, lm, 6);
    const qint64 outro = pessoaComCartao(conexao(), QStringLiteral("556"));
    especifico(0, armazenar(0, outro, QStringLiteral("556")), 1); // another person's user
    SelZarvosEnviaBio logica(conexao());
    ASSERT_TRUE(logica.Carregar(cod).ok());
    QStringList vistos;
    for (const auto &item : logica.Itens())
        vistos << item.Chave() + QLatin1Char('|') + item.Texto() + QLatin1Char('|') + item.Tag()
                + (item.marcado ? QStringLiteral("|x") : QString());
    EXPECT_EQ(vistos,
        QStringList({ QStringLiteral("BIO1|Zarvo Bio 1 - Porta 1|ZarvoBio"),
            QStringLiteral("BIO2|Zarvo Bio 2 - Porta 2|ZarvoBio"),
            QStringLiteral("BIO3|Zarvo Bio 3 - Porta 3|ZarvoBio|x"),
            QStringLiteral("BIO4|Zarvo Bio 4 - Porta 4|ZarvoBio"),
            QStringLiteral("BIO6|Zarvo Bio 6 - Porta 6|ZarvoBioLM|x") }));
}

// Every family at once: per-terminal rows where missing, one send row per
// terminal, the LM row replaced rather than doubled on a second send.
TEST_P(EnvioBiometria, ASendRecordsTheTerminalsAndQueuesEachFamily)
{
    const qint64 cod = pessoaComCartao(conexao(), QStringLiteral("123"));
    const qint64 bio = armazenar(0, cod, QStringLiteral("123"));
    armazenar(1, cod, QStringLiteral("123"));
    armazenar(2, cod, QStringLiteral("123"));
    especifico(0, bio, 1);
    SelZarvosEnviaBio logica(conexao());
    ASSERT_TRUE(logica.Carregar(cod).ok());
    ASSERT_EQ(logica.Itens().size(), 6);
    const QList<bool> todos(6, true);
    for (int vez = 1; vez <= 2; ++vez) {
        const auto envio = logica.Enviar(todos);
        ASSERT_EQ(envio.resultado, SelZarvosEnviaBio::Envio::Resultado::Enviado)
            << envio.erro.mensagem.toStdString();
        EXPECT_EQ(envio.linhasEnfileiradas, 6);
        EXPECT_TRUE(envio.semFila.isEmpty());
    }
    EXPECT_EQ(especificos(0), textos({ "1", "2", "3", "4" }));
    EXPECT_EQ(especificos(1), textos({ "5" }));
    EXPECT_EQ(especificos(2), textos({ "6" }));
    EXPECT_EQ(fila("TemplatesHamster"),
        textos({ "1:123", "1:123", "2:123", "2:123", "3:0000000000000123", "3:0000000000000123",
            "4:0000000000000123", "4:0000000000000123" }));
    EXPECT_EQ(fila("TemplatesHamsterCama"), textos({ "5:0000000000000123", "5:0000000000000123" }));
    EXPECT_EQ(fila("TemplatesHamsterSagem"), textos({ "6:0000000000000123" }));
    EXPECT_EQ(valor(QStringLiteral("SELECT Template FROM TemplatesHamsterSagem")).toByteArray(),
        FilaTemplates::BytesParaHex(bytesModelo(256, 1)));

    const auto nada = logica.Enviar(QList<bool>(6, false));
    EXPECT_EQ(nada.resultado, SelZarvosEnviaBio::Envio::Resultado::NadaMarcado);
}

// A send that fails halfway leaves nothing: the per-terminal rows go with
// the queue rows or not at all.
TEST_P(EnvioBiometria, ASendThatFailsHalfwayWritesNothing)
{
    const qint64 cod = pessoaComCartao(conexao(), QStringLiteral("321"));
    armazenar(0, cod, QStringLiteral("321"));
    armazenar(2, cod, QStringLiteral("321"));
    SelZarvosEnviaBio logica(conexao());
    ASSERT_TRUE(logica.Carregar(cod).ok());
    ASSERT_EQ(logica.Itens().size(), 5);
    // The Nitgen queue, written last, is gone.
    exec(QStringLiteral("DROP TABLE TemplatesHamster"));
    const auto envio = logica.Enviar(QList<bool>(5, true));
    EXPECT_EQ(envio.resultado, SelZarvosEnviaBio::Envio::Resultado::Falhou);
    EXPECT_FALSE(envio.erro.ok());
    EXPECT_TRUE(especificos(0).isEmpty());
    EXPECT_TRUE(especificos(2).isEmpty());
    EXPECT_TRUE(fila("TemplatesHamsterSagem").isEmpty());
}

// The window as the operator sees it: the person, the list with the
// terminal that holds the user ticked, OK with nothing ticked refused, and a
// send that leaves one per-terminal row and a new send row.
TEST_P(EnvioBiometria, TheWindowSendsTheTickedTerminals)
{
    const qint64 cod = pessoaComCartao(conexao(), QStringLiteral("123"));
    const qint64 bio = armazenar(0, cod, QStringLiteral("123"));
    especifico(0, bio, 1);
    auto j = abrirPara(cod, QStringLiteral("Ana Souza"));
    ASSERT_TRUE(j);
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Enviar biometria"));
    EXPECT_EQ(j->lblFuncionario->text(), QStringLiteral("Usuário: Ana Souza"));
    EXPECT_EQ(j->fraEnvio->title(), QStringLiteral("Enviar para os seguintes Zarvos Bio:"));
    EXPECT_EQ(j->lblEnvio->text(), texto(13729));
    EXPECT_EQ(j->btnEnviar->text(), QStringLiteral("OK"));
    EXPECT_EQ(j->btnCancelar->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(linhasDaLista(j->lstZarvosBio),
        QStringList({ QStringLiteral("Zarvo Bio 1 - Porta 1|ZarvoBio|x"),
            QStringLiteral("Zarvo Bio 2 - Porta 2|ZarvoBio"),
            QStringLiteral("Zarvo Bio 3 - Porta 3|ZarvoBio"),
            QStringLiteral("Zarvo Bio 4 - Porta 4|ZarvoBio") }));
    for (QWidget *w : std::initializer_list<QWidget *> {
             j->lstZarvosBio, j->btnEnviar, j->btnCancelar, j->lblFuncionario })
        EXPECT_TRUE(w->isVisible() && !w->visibleRegion().isEmpty())
            << w->objectName().toStdString();
    EXPECT_TRUE(mensagens().isEmpty());

    // Nothing ticked: refused, nothing written, the window stays.
    marcar(j->lstZarvosBio, 0, false);
    QTest::mouseClick(j->btnEnviar, Qt::LeftButton);
    ASSERT_EQ(mensagens(), QStringList({ texto(13414) }));
    EXPECT_EQ(roteiro->pedidos.last().botoes & 0x30, modGlobal::vbExclamation);
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster")), 0);
    EXPECT_EQ(especificos(0), textos({ "1" }));

    // Terminal 1 ticked again as it was at loading, and terminal 3.
    marcar(j->lstZarvosBio, 0, true);
    marcar(j->lstZarvosBio, 2, true);
    QTest::mouseClick(j->btnEnviar, Qt::LeftButton);
    EXPECT_EQ(mensagens().mid(1), QStringList({ texto(13730) }));
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(j->result(), QDialog::Accepted);
    EXPECT_EQ(especificos(0), textos({ "1", "3" }));
    EXPECT_EQ(fila("TemplatesHamster"), textos({ "1:123", "3:0000000000000123" }));
}

// A card too long for a model 1 terminal: the terminal is recorded but gets
// no send row, and the window names it instead of promising a send.
TEST_P(EnvioBiometria, TerminalsThatCannotTakeTheCardAreNamedNotPromised)
{
    const qint64 cod = pessoaComCartao(conexao(), QStringLiteral("12345678901"));
    armazenar(0, cod, QStringLiteral("12345678901"));
    auto j = abrirPara(cod, QStringLiteral("Bruno"));
    ASSERT_TRUE(j);
    marcar(j->lstZarvosBio, 0, true); // model 1: at most 10 digits
    QTest::mouseClick(j->btnEnviar, Qt::LeftButton);
    EXPECT_EQ(
        mensagens(), QStringList({ texto(13799) + QStringLiteral("\nZarvo Bio 1 - Porta 1") }));
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(especificos(0), textos({ "1" }));
    EXPECT_TRUE(fila("TemplatesHamster").isEmpty());

    // With one terminal that takes it, the send is promised and the other named.
    roteiro->pedidos.clear();
    auto k = abrirPara(cod, QStringLiteral("Bruno"));
    marcar(k->lstZarvosBio, 0, true);
    marcar(k->lstZarvosBio, 2, true);
    QTest::mouseClick(k->btnEnviar, Qt::LeftButton);
    EXPECT_EQ(mensagens(),
        QStringList({ texto(13730) + QStringLiteral("\n\n") + texto(13799)
            + QStringLiteral("\nZarvo Bio 1 - Porta 1") }));
    EXPECT_EQ(fila("TemplatesHamster"), QStringList({ QStringLiteral("3:0000012345678901") }));
}

// No terminal takes the person's templates: the window says so and closes.
TEST_P(EnvioBiometria, WithoutACompatibleTerminalTheWindowSaysSoAndCloses)
{
    const qint64 cod = pessoaComCartao(conexao(), QStringLiteral("77"));
    armazenar(1, cod, QStringLiteral("77"));
    exec(QStringLiteral("UPDATE Zarvos SET ZarvoInativo = ? WHERE Numero = ?"), { true, 5 });
    auto j = abrirPara(cod, QStringLiteral("Carla"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->lstZarvosBio->topLevelItemCount(), 0);
    EXPECT_EQ(mensagens(), QStringList({ texto(13734) }));
    EXPECT_FALSE(j->isVisible());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM UsuariosEspecificosBioCama")), 0);
}

PORTARIS_AMBOS_MOTORES(EnvioBiometria);

} // namespace
} // namespace teste

#include "tst_frmSelZarvosEnviaBio.moc"
