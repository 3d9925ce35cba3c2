#include "platform/local/IniSettingsStore.h"

#include "platform/FileText.h"
#include "platform/RunTimeError.h"
#include "platform/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <optional>
#include <utility>

namespace fyear {

namespace {

// Far more than any real settings file holds.
constexpr qint64 SettingsFileLimit = qint64(16) << 20;

[[noreturn]] void invalidCall()
{
    throw RunTimeError(ErrorNumber::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
}

void checkNames(const QString& application, const QString& section, const QString& key)
{
    if (application.isEmpty() || section.isEmpty() || key.isEmpty())
        invalidCall();
}

bool plainNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
           || c == u'-' || c == u'.';
}

QString escapeName(const QString& name)
{
    QString out;
    for (const QChar c : name) {
        if (plainNameChar(c))
            out += c;
        else if (c.unicode() < 0x100)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
        else
            out += QStringLiteral("%U%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper();
    }
    return out;
}

QString unescapeName(const QString& name)
{
    QString out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i] == u'%') {
            bool ok = false;
            if (i + 5 < name.size() && name[i + 1] == u'U') {
                const ushort u = name.mid(i + 2, 4).toUShort(&ok, 16);
                if (ok) {
                    out += QChar(u);
                    i += 5;
                    continue;
                }
            }
            if (i + 2 < name.size()) {
                const ushort u = name.mid(i + 1, 2).toUShort(&ok, 16);
                if (ok) {
                    out += QChar(u);
                    i += 2;
                    continue;
                }
            }
        }
        out += name[i];
    }
    return out;
}

QString parseValue(const QString& raw)
{
    const QString v = raw.trimmed();
    if (v.size() < 2 || !v.startsWith(u'"') || !v.endsWith(u'"'))
        return v;
    QString out;
    for (qsizetype i = 1; i < v.size() - 1; ++i) {
        if (v[i] == u'\\' && i + 1 < v.size() - 1 && (v[i + 1] == u'\\' || v[i + 1] == u'"'))
            ++i;
        out += v[i];
    }
    return out;
}

QString formatValue(const QString& value)
{
    if (value == value.trimmed() && !value.startsWith(u'"'))
        return value;
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return unescapeName(t.mid(1, t.size() - 2).trimmed());
    return std::nullopt;
}

// The key and raw value of a "Key=value" line.
std::optional<std::pair<QString, QString>> entry(const QString& line)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#'))
        return std::nullopt;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return std::nullopt;
    return std::make_pair(unescapeName(t.left(eq).trimmed()), t.mid(eq + 1));
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

[[noreturn]] void accessError(const QString& reason, const QString& path)
{
    throw RunTimeError(ErrorNumber::PathFileAccessError, QStringLiteral("%1: %2").arg(reason, path));
}

// The lines of the file; none when it does not exist. A settings file is
// UTF-8 (a byte-order mark before it is no part of it) and is read only when
// it is a regular file of a sane size.
QStringList readLines(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    QByteArray bytes = filetext::readSmallFile(path, path, SettingsFileLimit);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return text::splitLines(QString::fromUtf8(bytes));
}

} // namespace

IniSettingsStore::IniSettingsStore(QString configRoot) : root_(std::move(configRoot))
{
    if (root_.isEmpty())
        root_ = defaultConfigRoot();
}

QString IniSettingsStore::defaultConfigRoot()
{
    // The XDG rule: a relative $XDG_CONFIG_HOME is invalid and ignored.
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return xdg;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString IniSettingsStore::filePath(const QString& application) const
{
    // A separator in the name must not reach another folder.
    QString name = application;
    name.replace(u'/', u'_').replace(u'\\', u'_');
    name += QStringLiteral(".ini");
    const QString folder = root_ + QStringLiteral("/fyear");
    const QString exact = folder + u'/' + name;
    if (QFileInfo::exists(exact))
        return exact;
    // The application name matches without regard to case, as sections and
    // keys do: a file written as "MIVRA1.ini" serves "Mivra1".
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (sameName(entry, name))
            return folder + u'/' + entry;
    return exact;
}

QString IniSettingsStore::value(const QString& application, const QString& section, const QString& key) const
{
    checkNames(application, section, key);
    QString found;
    bool inSection = false;
    for (const QString& line : readLines(filePath(application))) {
        if (const auto name = sectionName(line)) {
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        // A key given twice: the later line wins, as in QSettings.
        if (const auto e = entry(line); e && sameName(e->first, key))
            found = parseValue(e->second);
    }
    return found;
}

void IniSettingsStore::setValue(const QString& application, const QString& section, const QString& key,
                                const QString& value)
{
    checkNames(application, section, key);
    if (value.contains(u'\r') || value.contains(u'\n'))
        invalidCall();
    const QString path = filePath(application);
    QStringList lines = readLines(path);
    const QString newLine = escapeName(key) + u'=' + formatValue(value);

    qsizetype keyLine = -1;
    qsizetype lastOfSection = -1; // last non-blank line of the (last) matching section
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i])) {
            inSection = sameName(*name, section);
            if (inSection)
                lastOfSection = i;
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].trimmed().isEmpty())
            lastOfSection = i;
        if (const auto e = entry(lines[i]); e && sameName(e->first, key))
            keyLine = i;
    }
    if (keyLine >= 0) {
        lines[keyLine] = newLine;
    } else if (lastOfSection >= 0) {
        lines.insert(lastOfSection + 1, newLine);
    } else {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << u'[' + escapeName(section) + u']' << newLine;
    }

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        accessError(QStringLiteral("Cannot create the settings folder"), path);
    // A temporary file renamed over the old one: a write that fails leaves
    // the old settings whole. An existing file keeps its permissions (the
    // temporary file takes them); a new one is its owner's alone, as the
    // per-user settings it holds are.
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        accessError(file.errorString(), path);
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = (lines.join(u'\n') + u'\n').toUtf8();
    if (!filetext::writeWhole(file, bytes)) {
        const QString reason = filetext::incompleteWrite(file);
        file.cancelWriting();
        accessError(reason, path);
    }
    if (!file.commit())
        accessError(file.errorString(), path);
}

QString IniSettingsStore::placeForHelp()
{
    return QStringLiteral("$XDG_CONFIG_HOME/fyear/ (default ~/.config/fyear/)");
}

QString IniSettingsStore::manualForHelp()
{
    return QStringLiteral("The manual: fyear(1).\n");
}

} // namespace fyear
