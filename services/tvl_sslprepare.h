// services/tvl_sslprepare.h: the send job of the support e-mail, run on the worker thread: the
// question file and the project file become one message to the support mailbox.
#pragma once

#include "services/tvl_mail.h"

namespace tvl {

enum class TSendEmailResult { sendOK, sendBAD, emptyInfo };

/// The subject of every support message.
inline const QString kSupportSubject = QStringLiteral("UserSupport");
/// The attachment name that means "no attachment".
inline const QString kNoAttachment = QStringLiteral("NUL");

/// The send job: reads the question file, attaches the file unless it is "NUL" or missing,
/// sends, and deletes the question file only after a successful send; emptyInfo (nothing
/// sent) when there is neither text nor attachment.
TSendEmailResult TrySendTvlSupportMail(const TMailSettings& settings, const QString& questFile,
                                       const QString& attachment);

}  // namespace tvl
