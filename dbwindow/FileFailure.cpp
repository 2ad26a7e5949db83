#include "dbwindow/FileFailure.h"

#include "store/StoreError.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace qm::dbwindow
{

FileFailure::FileFailure(int number, const QString& text)
    : std::runtime_error(text.toStdString()), m_number(number), m_text(text)
{
}

FailureReport describeFailure(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const store::StoreError& e) {
        return {e.number(), e.text()};
    } catch (const FileFailure& e) {
        return {e.number(), e.text()};
    } catch (const std::exception& e) {
        return {kErrUnexpected, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {kErrUnexpected, u"Unknown failure"_s};
    }
}

void deleteFile(const QString& path)
{
    // A folder or a link to nowhere is no file to delete either.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        throw FileFailure(kErrDeleteMissing, u"File not found: "_s + path);
    QFile file(path);
    if (!file.remove())
        throw FileFailure(kErrDeleteRefused, u"The file "_s + path + u" could not be deleted ("_s +
                                                 file.errorString() + u')');
}

} // namespace qm::dbwindow
