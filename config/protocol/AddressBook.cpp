#include "protocol/AddressBook.h"
#include "qtcore/DamagedFile.h"
#include "qtcore/UserSettings.h"
#include "text/Ipv4Text.h"

#include <algorithm>
#include <cctype>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSaveFile>
#include <QSettings>

namespace orvalis::config {

namespace {

constexpr char kFormat[] = "orvalis-catalogo";

[[noreturn]] void Bad(const std::string& what) { throw BookFileError(what); }

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

bool IsMac(const std::string& text) {
    if (text.size() != 17) return false;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (k % 3 == 2 ? text[k] != ':' : !std::isxdigit(static_cast<unsigned char>(text[k]))) return false;
    return true;
}

}  // namespace

Book ParseBook(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        Bad("JSON inválido no byte " + std::to_string(error.offset) + ": " + error.errorString().toStdString());
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        Bad("não é um catálogo de endereços (\"format\": \"orvalis-catalogo\")");
    const QJsonValue version = root.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != kBookFileVersion)
        Bad("versão " + version.toVariant().toString().toStdString() + " não suportada (esperada " +
            std::to_string(kBookFileVersion) + ")");
    const QJsonValue searches = root.value(QStringLiteral("searches"));
    const QJsonValue boards = root.value(QStringLiteral("boards"));
    if (!searches.isArray()) Bad("falta a lista \"searches\"");
    if (!boards.isArray()) Bad("falta a lista \"boards\"");
    Book book;
    const QJsonArray searchArray = searches.toArray();
    for (qsizetype i = 0; i < searchArray.size(); ++i) {
        const std::string where = "busca " + std::to_string(i + 1);
        if (!searchArray.at(i).isString()) Bad(where + ": não é um texto");
        const std::string text = searchArray.at(i).toString().toStdString();
        const RangeParse p = ParseAddressRange(text);
        if (!p.Ok()) Bad(where + ": \"" + text + "\" não é um endereço, intervalo ou sub-rede");
        if (std::count(book.searches.begin(), book.searches.end(), p.ranges[0].Text()))
            Bad(where + ": repetida \"" + text + "\"");
        book.searches.push_back(p.ranges[0].Text());
    }
    const QJsonArray boardArray = boards.toArray();
    for (qsizetype i = 0; i < boardArray.size(); ++i) {
        const std::string where = "placa " + std::to_string(i + 1);
        if (!boardArray.at(i).isObject()) Bad(where + ": não é um objeto");
        const QJsonObject o = boardArray.at(i).toObject();
        const QJsonValue mac = o.value(QStringLiteral("mac"));
        if (!mac.isString() || !IsMac(mac.toString().toStdString())) Bad(where + ": falta o MAC (\"mac\")");
        BookBoard b;
        b.mac = Upper(mac.toString().toStdString());
        for (const BookBoard& other : book.boards)
            if (other.mac == b.mac) Bad(where + ": MAC repetido " + b.mac);
        if (o.contains(QStringLiteral("ip"))) {
            const QJsonValue ip = o.value(QStringLiteral("ip"));
            const auto address = ip.isString() ? text::ParseIpv4(ip.toString().toStdString()) : std::nullopt;
            if (!address) Bad(where + ": \"ip\" não é um endereço IPv4");
            b.address = *address;
        }
        if (o.contains(QStringLiteral("name"))) {
            const QJsonValue name = o.value(QStringLiteral("name"));
            if (!name.isString()) Bad(where + ": \"name\" não é um texto");
            b.name = name.toString().toStdString();
        }
        book.boards.push_back(std::move(b));
    }
    return book;
}

QByteArray SerializeBook(const Book& book) {
    QJsonArray searches;
    for (const std::string& s : book.searches) searches.append(QString::fromStdString(s));
    QJsonArray boards;
    for (const BookBoard& b : book.boards) {
        QJsonObject o{{QStringLiteral("mac"), QString::fromStdString(b.mac)}};
        if (b.address != 0) o.insert(QStringLiteral("ip"), QString::fromStdString(text::Ipv4Text(b.address)));
        if (!b.name.empty()) o.insert(QStringLiteral("name"), QString::fromStdString(b.name));
        boards.append(o);
    }
    const QJsonObject root{{QStringLiteral("format"), QLatin1String(kFormat)},
                           {QStringLiteral("version"), kBookFileVersion},
                           {QStringLiteral("searches"), searches},
                           {QStringLiteral("boards"), boards}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString AddressBook::DefaultPath() {
    // Beside the user's settings file, which OrvalisConfig and orvalis
    // share (ORVALIS_SETTINGS_DIR moves both).
    return QFileInfo(app::UserSettings()->fileName()).absoluteDir().filePath(QStringLiteral("catalogo.json"));
}

std::optional<std::string> AddressBook::Open(const QString& path) {
    path_ = path;
    writable_ = true;
    book_ = {};
    if (!QFileInfo::exists(path)) return std::nullopt;
    QFile file(path);
    std::string why;
    if (!file.open(QIODevice::ReadOnly)) {
        why = file.errorString().toStdString();
    } else {
        try {
            book_ = ParseBook(file.readAll());
            return std::nullopt;
        } catch (const BookFileError& e) {
            why = e.what();
        }
    }
    file.close();
    const QString aside = app::AsideName(path);
    const std::string notice = "Catálogo de endereços ilegível (" + why + ")";
    if (QFile::rename(path, aside)) return notice + "; guardado como " + aside.toStdString();
    writable_ = false;
    return notice + "; não foi possível guardá-lo à parte: as alterações não serão gravadas";
}

void AddressBook::Save() {
    if (!writable_) return;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) || file.write(SerializeBook(book_)) < 0 || !file.commit())
        Bad(path_.toStdString() + ": " + file.errorString().toStdString());
}

bool AddressBook::AddSearch(const AddressRange& range) {
    const std::string text = range.Text();
    if (std::count(book_.searches.begin(), book_.searches.end(), text)) return false;
    book_.searches.push_back(text);
    Save();
    return true;
}

bool AddressBook::Found(const std::string& mac, std::uint32_t address) {
    const std::string key = Upper(mac);
    for (BookBoard& b : book_.boards)
        if (b.mac == key) {
            if (b.address == address) return false;
            b.address = address;
            Save();
            return true;
        }
    book_.boards.push_back({key, address, {}});
    Save();
    return true;
}

void AddressBook::Name(const std::string& mac, const std::string& name) {
    const std::string key = Upper(mac);
    for (BookBoard& b : book_.boards)
        if (b.mac == key) {
            b.name = name;
            Save();
            return;
        }
    book_.boards.push_back({key, 0, name});
    Save();
}

bool AddressBook::Remove(const std::string& searchOrMac) {
    const RangeParse p = ParseAddressRange(searchOrMac);
    const std::string text = p.Ok() ? p.ranges[0].Text() : searchOrMac;
    const std::string key = Upper(searchOrMac);
    const auto searches = std::erase(book_.searches, text);
    const auto boards = std::erase_if(book_.boards, [&](const BookBoard& b) { return b.mac == key; });
    if (searches + boards == 0) return false;
    Save();
    return true;
}

std::string AddressBook::NameOf(const std::string& mac) const {
    const std::string key = Upper(mac);
    for (const BookBoard& b : book_.boards)
        if (b.mac == key) return b.name;
    return {};
}

std::vector<AddressRange> AddressBook::Ranges() const {
    std::vector<AddressRange> ranges;
    for (const std::string& s : book_.searches) {
        const RangeParse p = ParseAddressRange(s);
        if (p.Ok()) ranges.push_back(p.ranges[0]);
    }
    for (const BookBoard& b : book_.boards)
        if (b.address != 0) ranges.push_back(AddressRange{b.address, b.address});
    // More than one search takes: the first ones, up to the limit.
    std::vector<AddressRange> within;
    std::uint64_t count = 0;
    for (const AddressRange& s : ranges) {
        if (count + s.Count() > kMostSearchAddresses) continue;
        count += s.Count();
        within.push_back(s);
    }
    return within;
}

}  // namespace orvalis::config
