#include "CFileDialog.h"

#include "ArquivosMonitor.h"
#include "BancosAbertos.h"
#include "ColunasArquivos.h"
#include "Conexao.h"
#include "GuardaDialogosArquivo.h"
#include "ProvedorIconesArquivo.h"
#include "RecusaArquivo.h"
#include "modGlobal.h"
#include "modInternacional.h"

#include "ProgramFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

constexpr QChar Nulo = u'\0';

// Qt's dialog takes a typed path in a folder that does not exist; with
// OFN_PATHMUSTEXIST this one says so and stays open, as the older dialog did.
// A save whose caller writes another name than the one chosen (an export
// that gives it its extension) is checked, and asked about, on that name.
class DialogoArquivo : public QFileDialog
{
public:
    DialogoArquivo(QWidget *pai, const QString &titulo, const QString &pasta, bool pastaDeveExistir,
        CFileDialog::NomeGravado nomeGravado, QStringList filtros)
        : QFileDialog(pai, titulo, pasta)
        , m_pastaDeveExistir(pastaDeveExistir)
        , m_nomeGravado(std::move(nomeGravado))
        , m_filtros(std::move(filtros))
    { }

protected:
    void accept() override
    {
        const QStringList arquivos = selectedFiles();
        // A folder typed as the name: Qt's dialog goes into it.
        if (arquivos.size() == 1 && QFileInfo(arquivos.constFirst()).isDir()) {
            QFileDialog::accept();
            return;
        }
        const QStringList gravados = nomesGravados(arquivos);
        for (const QString &a : arquivos + gravados) {
            if (const QString recusa = CFileDialog::Recusa(a); !recusa.isEmpty()) {
                avisar(recusa);
                return;
            }
        }
        if (m_pastaDeveExistir) {
            for (const QString &a : gravados) {
                const QString pasta = QFileInfo(a).absolutePath();
                if (!QFileInfo(pasta).isDir()) {
                    avisar(modInternacional::CarregarTextoOu(
                        CFileDialog::TextoPastaInexistente, "The folder |1 does not exist.")
                               .replace(QStringLiteral("|1"), QDir::toNativeSeparators(pasta)));
                    return;
                }
            }
        }
        if (gravados == arquivos) {
            QFileDialog::accept();
            return;
        }
        // The file written is not the one chosen: the question is about it,
        // in Qt's words, and Qt's own about the chosen one is not asked.
        if (!testOption(DontConfirmOverwrite) && gravados.size() == 1
            && QFileInfo::exists(gravados.constFirst())
            && QMessageBox::warning(this, windowTitle(),
                   QFileDialog::tr("%1 already exists.\nDo you want to replace it?")
                       .arg(QFileInfo(gravados.constFirst()).fileName()),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
            return;
        const bool confirmar = !testOption(DontConfirmOverwrite);
        setOption(DontConfirmOverwrite);
        QFileDialog::accept();
        setOption(DontConfirmOverwrite, !confirmar);
    }

private:
    QStringList nomesGravados(const QStringList &arquivos) const
    {
        if (!m_nomeGravado || acceptMode() != AcceptSave)
            return arquivos;
        const qint32 filtro = qint32(m_filtros.indexOf(selectedNameFilter()) + 1);
        QStringList gravados;
        for (const QString &a : arquivos)
            gravados << m_nomeGravado(a, filtro);
        return gravados;
    }

    void avisar(const QString &texto)
    {
        modGlobal::CaixaMensagem().Mostrar(
            { texto, modGlobal::vbExclamation, windowTitle(), {}, -1 });
    }

    bool m_pastaDeveExistir;
    CFileDialog::NomeGravado m_nomeGravado;
    QStringList m_filtros;
};

// Kept for the program's run only: the next dialog opens where the operator
// last went.
QString &ultimaPastaEscolhida()
{
    static QString pasta;
    return pasta;
}

bool mesmaPasta(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void definir(quint32 &flags, quint32 bit, bool ligado)
{
    if (ligado)
        flags |= bit;
    else
        flags &= ~bit;
}

} // namespace

void CFileDialog::AllowMultiSelect(bool permitir)
{
    definir(m_flags, OFN_ALLOWMULTISELECT, permitir);
}

void CFileDialog::Filter(const QString &filtro)
{
    m_filtro = filtro;
    m_filtro.replace(u'|', Nulo);
    m_filtro += Nulo;
}

void CFileDialog::Filter(const QStringList &partes)
{
    Filter(partes.join(Nulo));
}

QStringList CFileDialog::PartesFiltro() const
{
    QStringList partes = m_filtro.split(Nulo);
    // The final NUL ends the text; it starts no part.
    if (!partes.isEmpty() && partes.constLast().isEmpty())
        partes.removeLast();
    return partes;
}

QString CFileDialog::Filter() const
{
    if (m_indiceFiltro <= 0)
        return {};
    const QStringList partes = PartesFiltro();
    const qsizetype descricao = 2 * qsizetype(m_indiceFiltro) - 2;
    if (descricao + 1 >= partes.size())
        return {};
    return partes.at(descricao) + u'|' + partes.at(descricao + 1);
}

QStringList CFileDialog::FiltrosDialogo() const
{
    const QStringList partes = PartesFiltro();
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QStringList padroes = partes.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString &p : padroes) {
            p = p.trimmed();
            // "*.*" meant every file, also one without a dot in its name.
            if (p == QStringLiteral("*.*"))
                p = QStringLiteral("*");
        }
        filtros << QStringLiteral("%1 (%2)").arg(partes.at(i), padroes.join(u' '));
    }
    return filtros;
}

void CFileDialog::RestoreCurDir(bool restaurar)
{
    definir(m_flags, OFN_NOCHANGEDIR, restaurar);
}

void CFileDialog::CheckBoxVisible(bool visivel)
{
    definir(m_flags, OFN_HIDEREADONLY, !visivel);
}

void CFileDialog::CheckBoxSelected(bool marcado)
{
    definir(m_flags, OFN_READONLY, marcado);
}

void CFileDialog::FileName(const QString &nome)
{
    if (nome.size() < TamanhoArquivo)
        m_arquivoInicial = nome;
}

void CFileDialog::Extension(const QString &extensao)
{
    QString e = extensao;
    e.remove(u'.');
    m_extensaoPadrao = e.left(3).toLower();
}

bool CFileDialog::ShowOpen()
{
    return Mostrar(false);
}

bool CFileDialog::ShowSave()
{
    m_flags &= ~quint32(OFN_ALLOWMULTISELECT);
    m_flags |= OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    return Mostrar(true);
}

QString CFileDialog::PastaDeInicio(const QString &pedida, const QString &ultima)
{
    const auto existe = [](const QString &p) {
        return !p.isEmpty() && QFileInfo(p).isDir();
    };
    if (existe(pedida) && !mesmaPasta(pedida, platform::ProgramFolder::path()))
        return QDir::cleanPath(QFileInfo(pedida).absoluteFilePath());
    if (existe(ultima))
        return ultima;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (existe(documentos))
        return documentos;
    return QDir::homePath();
}

QString CFileDialog::UltimaPasta()
{
    return ultimaPastaEscolhida();
}

bool CFileDialog::Aplicar(const QStringList &arquivos, const QString &pasta)
{
    if (arquivos.isEmpty())
        return false;
    if (arquivos.size() == 1) {
        const QString &caminho = arquivos.constFirst();
        if (caminho.size() >= TamanhoArquivo)
            return false;
        const QFileInfo info(caminho);
        m_fileName = caminho;
        m_fileTitle = info.fileName();
        m_directory = info.path();
        m_extension = info.suffix();
        m_fileTitles << m_fileTitle;
        m_fileNames << m_fileName;
        return true;
    }
    // The folder, then each name, each with its terminating character, and
    // one more at the end.
    qsizetype tamanho = pasta.size() + 2;
    for (const QString &a : arquivos)
        tamanho += QFileInfo(a).fileName().size() + 1;
    if (tamanho > TamanhoArquivos)
        return false;
    m_directory = pasta;
    for (const QString &a : arquivos) {
        m_fileTitles << QFileInfo(a).fileName();
        m_fileNames << a;
    }
    m_fileName.clear();
    m_fileTitle.clear();
    return true;
}

QString CFileDialog::Recusa(const QString &arquivo)
{
    return RecusaArquivo::Motivo(arquivo);
}

bool CFileDialog::Mostrar(bool salvar)
{
    if (m_flags & OFN_READONLY)
        m_flags &= ~quint32(OFN_HIDEREADONLY);
    // Outlive the dialog, whose list asks them until the end.
    ProvedorIconesArquivo provedor;
    ColunasArquivos colunas;
    const QString inicio = PastaDeInicio(m_pastaInicial, ultimaPastaEscolhida());
    const QStringList filtros = FiltrosDialogo();
    DialogoArquivo d(QApplication::activeWindow(), m_titulo, inicio, m_flags & OFN_PATHMUSTEXIST,
        m_nomeGravado, filtros);
    GuardaDialogosArquivo::MarcarProprio(d);
    // The native dialog would read the files it lists; Qt's own makes its
    // list here, if the desktop's was chosen at first.
    d.setOption(QFileDialog::DontUseNativeDialog);
    // Set before the dialog's list fills, which it does in the event loop
    // (the folder Qt's dialog restores on its own included).
    d.setIconProvider(&provedor);
    d.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    // A dialog chooses a file and changes none: its list offers no rename,
    // delete or new folder (by menu, key or drag), which would let the
    // operator delete an open database's log or rename the database itself
    // from inside the program that writes to it.
    d.setOption(QFileDialog::ReadOnly);
    // Qt's dialog goes back to the folder it last showed; this one opens
    // where it was asked to.
    d.setDirectory(inicio);
    d.setAcceptMode(salvar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (m_flags & OFN_ALLOWMULTISELECT)
        d.setFileMode(QFileDialog::ExistingFiles);
    else if (!salvar && (m_flags & OFN_FILEMUSTEXIST))
        d.setFileMode(QFileDialog::ExistingFile);
    else
        d.setFileMode(QFileDialog::AnyFile);
    d.setOption(QFileDialog::DontConfirmOverwrite, !(m_flags & OFN_OVERWRITEPROMPT));
    if (!filtros.isEmpty()) {
        d.setNameFilters(filtros);
        if (m_indiceFiltro >= 1 && m_indiceFiltro <= filtros.size())
            d.selectNameFilter(filtros.at(m_indiceFiltro - 1));
    }
    d.setDefaultSuffix(m_extensaoPadrao);
    if (!m_arquivoInicial.isEmpty())
        d.selectFile(m_arquivoInicial);
    QCheckBox *somenteLeitura = nullptr;
    auto *grade = qobject_cast<QGridLayout *>(d.layout());
    if (grade && !(m_flags & OFN_HIDEREADONLY)) {
        somenteLeitura = new QCheckBox(
            modInternacional::CarregarTextoOu(TextoSomenteLeitura, "Open as read-only"), &d);
        somenteLeitura->setObjectName(QStringLiteral("chkSomenteLeitura"));
        somenteLeitura->setChecked(m_flags & OFN_READONLY);
        grade->addWidget(somenteLeitura, grade->rowCount(), 0, 1, grade->columnCount());
    }

    colunas.Aplicar(d);

    if (d.exec() != QDialog::Accepted)
        return false;
    const QStringList arquivos = d.selectedFiles();
    const QString pasta = arquivos.isEmpty() ? QString() : QFileInfo(arquivos.constFirst()).path();
    if (!Aplicar(arquivos, pasta))
        return false;
    ultimaPastaEscolhida() = m_directory;
    const qsizetype escolhido = filtros.indexOf(d.selectedNameFilter());
    if (escolhido >= 0)
        m_indiceFiltro = qint32(escolhido + 1);
    if (somenteLeitura)
        CheckBoxSelected(somenteLeitura->isChecked());
    return true;
}
