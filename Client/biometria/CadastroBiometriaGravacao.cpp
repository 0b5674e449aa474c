// The store step of an enrolment: queue rows, the card's stored row and the
// per-terminal rows with the audit entry in one transaction, then the REP
// manager's copy.
#include "CadastroBiometria.h"

#include "CCadastroGerenciadorRep.h"
#include "IContextoRep.h"

#include <Conexao.h>
#include <Dialeto.h>
#include <Registros.h>
#include <Transacao.h>
#include <shared/MontaTemplate.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Registros;

namespace {

// Width of the Usuario text in queue rows that carry the card number zero-padded.
constexpr qsizetype TamanhoUsuarioFila = 16;

// Pads on the left with zeros: card "12345" becomes "0000000000012345". A card of 16 characters or
// more comes back unchanged, since rightJustified does not truncate by default.
QString usuarioCompleto(const QString &cartao)
{
    return cartao.rightJustified(TamanhoUsuarioFila, QLatin1Char('0'));
}

} // namespace

// What differs between the reader technologies when the same store code runs for them. The table
// names are placed straight into the SQL text, so they must stay constants of this code and not
// come from input.
struct CadastroBiometria::Familia
{
    // Queue table: gravarLocal adds one row here per ticked terminal that takes one.
    QLatin1String fila;
    // Table of the card's stored templates; its Codigo identifies the row.
    QLatin1String armazenados;
    // Pairs of a stored row's Codigo and a terminal number.
    QLatin1String especificos;
    // LC and LM rows keep an empty registration text.
    bool dataVazia;
    // Picks the setter used for the REP copy, and its numeric value indexes the reader names in
    // copiarGerenciadorRep.
    CCadastroGerenciadorRep::TipoBio tipoRep;
};

// Writes the queue rows, then the stored row and its terminal pairs when the card has a holder,
// then the audit entry, and commits last. True means the commit went through. titular is filled
// before the commit, so a caller must test the result as well as titular.
bool CadastroBiometria::gravarLocal(const Familia &familia, const QByteArray &template1,
    const QByteArray &template2, const std::function<QVariantList(qint32, qint32)> &filaDe,
    std::optional<qint64> &titular)
{
    Conexao &c = m_contexto.Conexao();
    const QString cartao = m_tela.cartao.trimmed();
    // Lets a failing step warn and leave in one statement; these returns all happen before
    // confirmar, so nothing is committed.
    auto falhar = [this](const ErroBanco &erro) {
        avisoBanco(erro);
        return false;
    };
    platform::database::Transacao transacao(c);
    if (!transacao.erro().ok())
        return falhar(transacao.erro());

    // A table name cannot be a bound parameter, hence the arg; the values themselves stay bound.
    const QString insercao = QStringLiteral("INSERT INTO %1 (NumZarvo, Usuario, Template, "
                                            "Template2) VALUES (?, ?, ?, ?)")
                                 .arg(familia.fila);
    for (qint32 numero : TerminaisMarcados()) {
        // The model is read now and not taken from the list, so that the row's format follows what
        // the terminal is at the moment of the store.
        const Registros zarvo = c.consultar(
            QStringLiteral("SELECT EquipamentoBiometria FROM Zarvos WHERE Numero = ?"), { numero });
        if (!zarvo.ok())
            return falhar(zarvo.erro());
        // A terminal deleted since the list was filled is passed over.
        if (zarvo.eof())
            continue;
        const QVariantList linha = filaDe(
            numero, static_cast<qint32>(zarvo.inteiro(QStringLiteral("EquipamentoBiometria"))));
        // An empty list is how filaDe says that this model takes no queue row. The remaining
        // terminals are still served, and this one can still get its pair in
        // usuariosEspecificosBio.
        if (linha.isEmpty())
            continue;
        // filaDe supplies Usuario, Template and Template2 in that order; with the number in front
        // they fill the four placeholders.
        if (const auto feito = c.executar(insercao, QVariantList { numero } + linha); !feito.ok())
            return falhar(feito.erro);
    }

    const Registros dono = c.consultar(
        QStringLiteral("SELECT COD_PESSOA FROM Cartoes WHERE CodigoDeBarras = ?"), { cartao });
    if (!dono.ok())
        return falhar(dono.erro());
    // A card that is unknown or has no holder gets queue rows and an audit entry only: titular
    // stays empty, and the callers then skip the REP copy.
    if (!dono.eof() && !dono.nulo(QStringLiteral("COD_PESSOA"))) {
        const qint64 pessoa = dono.inteiro(QStringLiteral("COD_PESSOA"));
        // If a card has several stored rows, the one with the lowest Codigo is updated and the
        // others are left as they are.
        const Registros armazenado = c.consultar(
            platform::database::Dialeto::comLimite(
                QStringLiteral("SELECT Codigo FROM %1 WHERE Cartao = ? ORDER BY Codigo")
                    .arg(familia.armazenados),
                1),
            { cartao });
        if (!armazenado.ok())
            return falhar(armazenado.erro());
        const QString data
            = familia.dataVazia ? QStringLiteral(", DataHoraCadastro = ?") : QString();
        // The order must match the placeholders of both statements below. With dataVazia the
        // INSERT takes five values and the UPDATE six, as Codigo is appended for its WHERE;
        // without it they take four and five.
        QVariantList valores { cartao, template1, template2, pessoa };
        if (familia.dataVazia)
            valores << QString(QLatin1String(""));
        qint64 codigo = 0;
        if (!armazenado.eof()) {
            codigo = armazenado.inteiro(QStringLiteral("Codigo"));
            const auto feito = c.executar(
                QStringLiteral("UPDATE %1 SET Cartao = ?, Template1 = ?, Template2 = ?, "
                               "COD_PESSOA = ?%2 WHERE Codigo = ?")
                    .arg(familia.armazenados, data),
                valores + QVariantList { codigo });
            if (!feito.ok())
                return falhar(feito.erro);
        } else {
            const auto feito = c.executar(
                QStringLiteral("INSERT INTO %1 (Cartao, Template1, Template2, COD_PESSOA%2) "
                               "VALUES (?, ?, ?, ?%3)")
                    .arg(familia.armazenados,
                        familia.dataVazia ? QStringLiteral(", DataHoraCadastro") : QString(),
                        familia.dataVazia ? QStringLiteral(", ?") : QString()),
                valores);
            if (!feito.ok())
                return falhar(feito.erro);
            ErroBanco erro;
            // Must be read before usuariosEspecificosBio runs, because its own inserts would
            // change the last inserted id.
            codigo = c.ultimoIdInserido(&erro);
            if (!erro.ok())
                return falhar(erro);
        }
        if (const ErroBanco erro = usuariosEspecificosBio(familia.especificos, codigo); !erro.ok())
            return falhar(erro);
        titular = pessoa;
    }

    // Written before the commit so that the templates and their audit entry stand or fall
    // together: if the entry fails, the store fails.
    if (!m_contexto.Politica().AddAuditEntry(QStringLiteral("CAD_DIGITAIS_HAMSTER"),
            QStringLiteral("Cadastrou Digital Cartão:") + cartao))
        return falhar(m_contexto.Politica().UltimoErro());
    if (const ErroBanco erro = transacao.confirmar(); !erro.ok())
        return falhar(erro);
    return true;
}

// Adds the missing pairs for the ticked terminals and removes none, so a terminal left unticked
// this time keeps the pair it had. It runs inside gravarLocal's transaction and returns the error
// for that method to show.
ErroBanco CadastroBiometria::usuariosEspecificosBio(const QString &tipoBio, qint64 codigo)
{
    Conexao &c = m_contexto.Conexao();
    for (qint32 numero : TerminaisMarcados()) {
        const Registros existe = c.consultar(
            QStringLiteral(
                "SELECT CodigoUsuario FROM %1 WHERE CodigoUsuario = ? AND NumeroZarvo = ?")
                .arg(tipoBio),
            { codigo, numero });
        if (!existe.ok())
            return existe.erro();
        // Enrolling the same card again for the same terminal must not create a second pair.
        if (!existe.eof())
            continue;
        // The pair must name a terminal that still exists.
        const Registros zarvo
            = c.consultar(QStringLiteral("SELECT Numero FROM Zarvos WHERE Numero = ?"), { numero });
        if (!zarvo.ok())
            return zarvo.erro();
        if (zarvo.eof())
            continue;
        const auto feito
            = c.executar(QStringLiteral("INSERT INTO %1 (CodigoUsuario, NumeroZarvo) VALUES (?, ?)")
                             .arg(tipoBio),
                { codigo, numero });
        if (!feito.ok())
            return feito.erro;
    }
    return {};
}

// Stores the std pair as the card's templates whatever the terminals are, while each queue row is
// built to suit its terminal's model.
bool CadastroBiometria::GravarDigitalNitgen(const Capturas &capturas)
{
    static const Familia nitgen { QLatin1String("TemplatesHamster"), QLatin1String("UsuariosBio"),
        QLatin1String("UsuariosEspecificosBio"), false, CCadastroGerenciadorRep::TipoBio::LN };
    const QString cartao = m_tela.cartao.trimmed();
    // Read once, so that the templates built for several terminals carry the same moment.
    const QDateTime agora = m_dep.relogio();
    std::optional<qint64> titular;
    const bool ok = gravarLocal(
        nitgen, capturas.std1, capturas.std2,
        [&](qint32, qint32 modelo) -> QVariantList {
            // Models 1 and 3 take the plain card number and a first template built by
            // MontaTemplate, from the std or the light pair; models 5 and 6 take the padded number
            // and the samples as captured. Card "123" ticked for models 1 and 5 is queued as "123"
            // and as "0000000000000123".
            switch (modelo) {
            case 1:
                return { cartao,
                    modTemplatesZarvo::MontaTemplate(capturas.std1, capturas.std2, false, agora),
                    capturas.std2 };
            case 3:
                return { cartao,
                    modTemplatesZarvo::MontaTemplate(capturas.light1, capturas.light2, true, agora),
                    capturas.light2 };
            case 5:
            case 6:
                return { usuarioCompleto(cartao), capturas.std1, capturas.std2 };
            default:
                // A terminal moved to another model since the list was filled.
                return {};
            }
        },
        titular);
    // Runs after the commit, and its outcome does not alter the result: the local store has
    // already succeeded.
    if (ok && titular)
        copiarGerenciadorRep(*titular, nitgen, capturas.std1, capturas.std2);
    return ok;
}

// Unlike the Nitgen store, this ignores the model: a ticked terminal that still exists gets the
// same row, with the padded card number.
bool CadastroBiometria::GravarDigitalLC(const Capturas &capturas)
{
    static const Familia lc { QLatin1String("TemplatesHamsterCama"),
        QLatin1String("UsuariosBioCama"), QLatin1String("UsuariosEspecificosBioCama"), true,
        CCadastroGerenciadorRep::TipoBio::LC };
    const QString cartao = m_tela.cartao.trimmed();
    std::optional<qint64> titular;
    const bool ok = gravarLocal(
        lc, capturas.lc1, capturas.lc2,
        [&](qint32, qint32) -> QVariantList {
            return { usuarioCompleto(cartao), capturas.lc1, capturas.lc2 };
        },
        titular);
    if (ok && titular)
        copiarGerenciadorRep(*titular, lc, capturas.lc1, capturas.lc2);
    return ok;
}

// Here the stored row already exists when the method starts, so it does not go through
// gravarLocal: it rewrites that row's templates and adds the audit entry, with no queue rows or
// terminal pairs. Of lm, only tipoRep is used, by the REP copy.
bool CadastroBiometria::GravarDigitalLM()
{
    static const Familia lm { QLatin1String("TemplatesHamsterSagem"),
        QLatin1String("UsuariosBioSagem"), QLatin1String("UsuariosEspecificosBioSagem"), true,
        CCadastroGerenciadorRep::TipoBio::LM };
    Conexao &c = m_contexto.Conexao();
    const QString cartao = m_tela.cartao.trimmed();
    platform::database::Transacao transacao(c);
    if (!transacao.erro().ok()) {
        avisoBanco(transacao.erro());
        return false;
    }
    const Registros linha = c.consultar(
        platform::database::Dialeto::comLimite(
            QStringLiteral("SELECT Codigo, COD_PESSOA, Template1, Template2 FROM UsuariosBioSagem "
                           "WHERE Cartao = ? ORDER BY Codigo"),
            1),
        { cartao });
    if (!linha.ok()) {
        avisoBanco(linha.erro());
        return false;
    }
    // The tool wrote nothing for the card: nothing was enrolled.
    if (linha.eof())
        return false;
    // The converted bytes serve twice: they are written back to the row and later handed to the
    // REP copy, so both hold the same template.
    const QByteArray t1
        = CCadastroGerenciadorRep::BytesTemplateLM(linha.bytes(QStringLiteral("Template1")));
    const QByteArray t2
        = CCadastroGerenciadorRep::BytesTemplateLM(linha.bytes(QStringLiteral("Template2")));
    // A template that is NULL in the row is written back as that NULL, not as the bytes converted
    // from it.
    const auto feito = c.executar(QStringLiteral("UPDATE UsuariosBioSagem SET Template1 = ?, "
                                                 "Template2 = ?, DataHoraCadastro = ? "
                                                 "WHERE Codigo = ?"),
        { linha.nulo(QStringLiteral("Template1")) ? linha.valor(QStringLiteral("Template1"))
                                                  : QVariant(t1),
            linha.nulo(QStringLiteral("Template2")) ? linha.valor(QStringLiteral("Template2"))
                                                    : QVariant(t2),
            QString(QLatin1String("")), linha.inteiro(QStringLiteral("Codigo")) });
    if (!feito.ok()) {
        avisoBanco(feito.erro);
        return false;
    }
    if (!m_contexto.Politica().AddAuditEntry(QStringLiteral("CAD_DIGITAIS_HAMSTER"),
            QStringLiteral("Cadastrou Digital Cartão:") + cartao)) {
        avisoBanco(m_contexto.Politica().UltimoErro());
        return false;
    }
    if (const ErroBanco erro = transacao.confirmar(); !erro.ok()) {
        avisoBanco(erro);
        return false;
    }
    // A row without a holder is still a successful store; there is just nobody to look up for the
    // REP manager.
    if (!linha.nulo(QStringLiteral("COD_PESSOA")))
        copiarGerenciadorRep(linha.inteiro(QStringLiteral("COD_PESSOA")), lm, t1, t2);
    return true;
}

// Call it only after the local commit. It loads the templates into rep, finds the holder's company
// and Pis, and sends once per employer linked to that company. It returns nothing because the
// caller's result is already settled.
void CadastroBiometria::copiarGerenciadorRep(qint64 titular, const Familia &familia,
    const QByteArray &template1, const QByteArray &template2)
{
    if (!m_contexto.GerenciadorRepHabilitado())
        return;
    // Indexed by the TipoBio value, so the names must keep the order of that enum.
    static const char *const nomes[] = { "LN", "LC", "LM" };
    const QString leitor = QString::fromLatin1(nomes[static_cast<int>(familia.tipoRep)]);
    // The local rows stay whatever happens here: a failure is a warning of
    // its own, naming the reader whose templates did not reach the REP
    // manager.
    auto avisar = [&leitor](const QString &descricao) {
        // An error text "X" for the LC reader shows as "X -> Set templateLC".
        mostrar(descricao + QStringLiteral(" -> Set template") + leitor, modGlobal::vbExclamation);
    };
    // A non-zero texto is the number of a text to load; zero means the notice brings its own words
    // in descricao.
    auto avisos = [](const CCadastroGerenciadorRep::Resultado &r) {
        for (const auto &a : r.avisos)
            mostrar(a.texto ? modInternacional::CarregarTexto(a.texto) : a.descricao,
                modGlobal::vbInformation);
    };
    CCadastroGerenciadorRep rep(m_contexto);
    // Comes first: if it fails, no template is set and nothing is sent.
    if (const auto apagado = rep.ApagarEnviaRep(); !apagado.ok()) {
        avisar(apagado.erro.mensagem);
        return;
    }
    // EnvioBiometria receives no templates, so they must be set on rep before the loop below. A
    // new TipoBio needs a case here and a name in nomes.
    switch (familia.tipoRep) {
    case CCadastroGerenciadorRep::TipoBio::LN:
        rep.SetTemplateLN(template1, template2);
        break;
    case CCadastroGerenciadorRep::TipoBio::LC:
        rep.SetTemplateLC(template1, template2);
        break;
    case CCadastroGerenciadorRep::TipoBio::LM:
        rep.SetTemplateLM(template1, template2);
        break;
    }

    Conexao &c = m_contexto.Conexao();
    const Registros funcionario = c.consultar(
        QStringLiteral("SELECT COD_PESSOA FROM Funcionarios WHERE COD_PESSOA = ?"), { titular });
    if (!funcionario.ok()) {
        avisar(funcionario.erro().mensagem);
        return;
    }
    // A visitor has no place in the REP manager.
    if (funcionario.eof())
        return;
    // The inner joins give no row when the employee has no department or the department has no
    // company.
    const Registros empresa
        = c.consultar(QStringLiteral("SELECT Empresas.COD_EMPRESA FROM (Funcionarios "
                                     "INNER JOIN Departamentos ON Funcionarios.COD_DEPARTAMENTO = "
                                     "Departamentos.COD_DEPARTAMENTO) INNER JOIN Empresas ON "
                                     "Departamentos.COD_EMPRESA = Empresas.COD_EMPRESA "
                                     "WHERE Funcionarios.COD_PESSOA = ?"),
            { titular });
    const Registros pis = c.consultar(
        QStringLiteral("SELECT Pis FROM FuncionariosIntegracao WHERE COD_PESSOA = ?"), { titular });
    if (!empresa.ok() || !pis.ok()) {
        avisar(!empresa.ok() ? empresa.erro().mensagem : pis.erro().mensagem);
        return;
    }
    // No company or no integration row ends the copy silently, whereas an integration row whose
    // Pis is NULL warns the operator just below.
    if (empresa.eof() || pis.eof())
        return;
    if (pis.nulo(QStringLiteral("Pis"))) {
        avisar(QStringLiteral("Pis"));
        return;
    }
    // A company may be linked to several employers; with none, the loop does not run and nothing
    // is sent.
    Registros empregadores = c.consultar(
        QStringLiteral("SELECT EmpregadorId FROM EmpresaEmpregadorREP WHERE Cod_Empresa = ?"),
        { empresa.inteiro(QStringLiteral("COD_EMPRESA")) });
    if (!empregadores.ok()) {
        avisar(empregadores.erro().mensagem);
        return;
    }
    // Stops at the first failure: with three employers and an error on the second, the third is
    // not tried, and the first send is not undone here.
    for (empregadores.primeiro(); !empregadores.eof(); empregadores.proximo()) {
        const auto enviado = rep.EnvioBiometria(pis.texto(QStringLiteral("Pis")),
            static_cast<qint32>(empregadores.inteiro(QStringLiteral("EmpregadorId"))), false);
        // Shown before the result is tested, so the notices of a failed send also reach the
        // operator.
        avisos(enviado);
        if (!enviado.ok()) {
            avisar(enviado.erro.mensagem);
            return;
        }
    }
}
