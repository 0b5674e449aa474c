/*
 * Loads the terminals that can take one person's stored templates, then sends to those the
 * operator ticked. Carregar must run first: it leaves the person, one user code per family and the
 * item list in members, and Enviar works from that state without reading the stored users again.
 * Enviar takes its flags by position in the same list, records the holders, queues the templates
 * family by family and commits once, so an error at any step ends in one Falhou result.
 */
#include "SelZarvosEnviaBio.h"

#include "Dialeto.h"
#include "Registros.h"
#include "Transacao.h"

using platform::database::ErroBanco;
using platform::database::Registros;

namespace {

// The tag of a list row: the family of the terminal's reader.
QLatin1String TagDe(SelZarvosEnviaBio::Familia familia)
{
    switch (familia) {
    case SelZarvosEnviaBio::Familia::Lc:
        return QLatin1String("ZarvoBioLC");
    case SelZarvosEnviaBio::Familia::Lm:
        return QLatin1String("ZarvoBioLM");
    case SelZarvosEnviaBio::Familia::Nitgen:
        // Nitgen leaves the switch to reach the return below, which also serves as the result for
        // a value outside the three cases.
        break;
    }
    return QLatin1String("ZarvoBio");
}

// The family of a terminal's reader: 7 LC, 8 LM, any other Nitgen (the
// terminal query lists only the Nitgen models besides those two).
SelZarvosEnviaBio::Familia FamiliaDoEquipamento(qint32 equipamento)
{
    if (equipamento == 7)
        return SelZarvosEnviaBio::Familia::Lc;
    if (equipamento == 8)
        return SelZarvosEnviaBio::Familia::Lm;
    return SelZarvosEnviaBio::Familia::Nitgen;
}

// Queueing goes LM, LC, Nitgen, as the terminals have always received a
// person who holds several families.
constexpr SelZarvosEnviaBio::Familia OrdemEnvio[] = { SelZarvosEnviaBio::Familia::Lm,
    SelZarvosEnviaBio::Familia::Lc, SelZarvosEnviaBio::Familia::Nitgen };

} // namespace

QString SelZarvosEnviaBio::Item::Chave() const
{
    return QStringLiteral("BIO") + QString::number(numero);
}

QString SelZarvosEnviaBio::Item::Texto() const
{
    return QStringLiteral("Zarvo Bio ") + QString::number(numero) + QStringLiteral(" - ")
        + descricao;
}

QString SelZarvosEnviaBio::Item::Tag() const
{
    return TagDe(familia);
}

SelZarvosEnviaBio::Usuario &SelZarvosEnviaBio::UsuarioDe(Familia familia)
{
    // The enum value is the array index, so the families must stay numbered 0 to 2 while
    // m_usuarios has three slots.
    return m_usuarios[static_cast<int>(familia)];
}

ErroBanco SelZarvosEnviaBio::Carregar(qint64 codPessoa)
{
    m_pessoa = codPessoa;
    m_itens.clear();
    // The users are read before the terminals because the terminal loop needs to know which
    // families the person has, and under which code.
    for (Familia familia : { Familia::Lc, Familia::Nitgen, Familia::Lm }) {
        // The first row by its code: the one the queueing procedures send.
        const Registros r = m_conexao.consultar(
            platform::database::Dialeto::comLimite(
                QStringLiteral("SELECT Codigo FROM %1 WHERE COD_PESSOA = ? ORDER BY Codigo")
                    .arg(FilaTemplates::TabelaArmazenados(familia)),
                1),
            { codPessoa });
        if (!r.ok())
            return r.erro();
        Usuario &u = UsuarioDe(familia);
        u.existe = !r.eof();
        // Code 0 is only a filler for a family without a row; existe is what the terminal loop
        // tests.
        u.codigo = u.existe ? r.inteiro(QStringLiteral("Codigo")) : 0;
    }
    // The bound values ask for terminals that are not inactive and do use biometrics. A model
    // added to the IN list also needs a look at FamiliaDoEquipamento, which turns any code but 7
    // and 8 into Nitgen.
    Registros zarvos = m_conexao.consultar(
        QStringLiteral("SELECT Numero, Descricao, EquipamentoBiometria FROM Zarvos "
                       "WHERE ZarvoInativo = ? AND UsaBiometria = ? "
                       "AND EquipamentoBiometria IN (1, 3, 5, 6, 7, 8) ORDER BY Numero"),
        { false, true });
    if (!zarvos.ok())
        return zarvos.erro();
    for (; !zarvos.eof(); zarvos.proximo()) {
        const Registros &z = zarvos;
        Item item;
        item.numero = qint32(z.inteiro(QStringLiteral("Numero")));
        item.descricao = z.texto(QStringLiteral("Descricao"));
        item.equipamento = qint32(z.inteiro(QStringLiteral("EquipamentoBiometria")));
        item.familia = FamiliaDoEquipamento(item.equipamento);
        const Usuario &u = UsuarioDe(item.familia);
        // A person with only LC templates gets only terminals of model 7 in the list; the others
        // are passed over without a query.
        if (!u.existe)
            continue;
        const Registros especifico = m_conexao.consultar(
            platform::database::Dialeto::comLimite(
                QStringLiteral("SELECT NumeroZarvo FROM %1 WHERE NumeroZarvo = ? "
                               "AND CodigoUsuario = ?")
                    .arg(FilaTemplates::TabelaEspecificos(item.familia)),
                1),
            { item.numero, u.codigo });
        if (!especifico.ok()) {
            // A half list would offer fewer terminals than the person has.
            m_itens.clear();
            return especifico.erro();
        }
        // Finding a row is enough for the tick; its content is not read.
        item.marcado = !especifico.eof();
        m_itens << item;
    }
    return {};
}

SelZarvosEnviaBio::Envio SelZarvosEnviaBio::Enviar(const QList<bool> &marcados)
{
    Envio envio;
    QList<Item> escolhidos;
    // value(i) gives false past the end of marcados, so a list shorter than m_itens leaves the
    // remaining terminals unticked.
    for (int i = 0; i < m_itens.size(); ++i)
        if (marcados.value(i))
            escolhidos << m_itens.at(i);
    if (escolhidos.isEmpty())
        return envio;

    // Clears the count and the names gathered so far, since the rows they describe go away with
    // the transaction. Every error path after this point returns through it.
    const auto falhou = [&envio](const ErroBanco &erro) {
        envio.resultado = Envio::Resultado::Falhou;
        envio.erro = erro;
        envio.linhasEnfileiradas = 0;
        envio.semFila.clear();
        return envio;
    };
    platform::database::Transacao transacao(m_conexao);
    if (!transacao.ativa())
        return falhou(transacao.erro());

    FilaTemplates fila(m_conexao);
    // All holder rows are written before anything is queued, with the user code that Carregar
    // found for the item's family.
    for (const Item &item : escolhidos) {
        const auto r = fila.GravarUsuarioEspecifico(
            item.familia, UsuarioDe(item.familia).codigo, item.numero);
        if (!r.ok())
            return falhou(r.erro);
    }

    // Collects numbers in queueing order. With 2 (Nitgen), 5 (LM) and 9 (LC) ticked, the visits go
    // 5, 9, 2; if 5 and 2 get no row, this holds 5, 2 and the last loop turns it into 2, 5.
    QList<qint32> semFila;
    for (Familia familia : OrdemEnvio) {
        for (const Item &item : std::as_const(escolhidos)) {
            if (item.familia != familia)
                continue;
            // The terminal as it stands now: another station may have
            // changed its model or removed it since the list was loaded.
            Registros z = m_conexao.consultar(
                QStringLiteral("SELECT Numero, EquipamentoBiometria FROM Zarvos WHERE Numero = ?"),
                { item.numero });
            if (!z.ok())
                return falhou(z.erro());
            const FilaTemplates::Terminais terminais = FilaTemplates::TerminaisDe(z);
            // Starts as a success with zero rows, so a terminal for which TerminaisDe gives
            // nothing is reported in semFila instead of failing the send.
            platform::database::Execucao r { {}, 0 };
            if (!terminais.isEmpty()) {
                switch (familia) {
                case Familia::Lm:
                    r = fila.EnfileirarDigitaisSagem(m_pessoa, terminais);
                    break;
                case Familia::Lc:
                    r = fila.EnfileirarDigitaisCama(m_pessoa, terminais);
                    break;
                case Familia::Nitgen:
                    r = fila.EnfileirarDigitaisHamster(m_pessoa, terminais);
                    break;
                }
            }
            if (!r.ok())
                return falhou(r.erro);
            if (r.linhasAfetadas > 0)
                envio.linhasEnfileiradas += r.linhasAfetadas;
            else
                semFila << item.numero;
        }
    }
    // Enviado is set only after the commit succeeds; a refused commit is reported like any other
    // failure.
    if (const ErroBanco erro = transacao.confirmar(); !erro.ok())
        return falhou(erro);
    envio.resultado = Envio::Resultado::Enviado;
    // In list order, as the operator sees the terminals.
    for (const Item &item : std::as_const(escolhidos))
        if (semFila.contains(item.numero))
            envio.semFila << item;
    return envio;
}
