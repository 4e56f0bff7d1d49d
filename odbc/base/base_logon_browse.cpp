// SQLBrowseConnect: the connection is made step by step. Each call gathers the
// attributes given so far (under their short keys), tries to connect when the
// next level of the driver's key table is complete, and answers with the keys
// still to be given, until the connection stands. The final string never
// carries the password.
#include "base_logon_connection.h"
#include "base_out_string.h"
#include "qe_text.h"

namespace {

// Keeps the dialogue between calls in two members: browseGathered_ holds the accepted answers,
// browseLevel_ the last level passed. SQLBrowseConnectA rejects changed answers, merges new ones,
// lets processBrowse attempt a logon and rolls both members back when the diagnostics show
// failure. It then builds the request for the next level; an empty request without errors leads to
// doPostConnectActivity and buildBrowseResult. While kFlagNoBrowse is set no dialogue is running,
// and the next call starts afresh.
constexpr uint16_t kStateInvalidConnectAttribute = 7;  // 01S00

const char* storageKey(const SetupInfo& key) { return key.shortKey[0] != '\0' ? key.shortKey : key.longKey; }

const char* valueOf(QeValueParser& parser, const SetupInfo& key) {
  return parser.getAttributeValue(key.shortKey[0] != '\0' ? key.shortKey : nullptr, key.longKey);
}

bool holds(const QeValueParser& parser, const SetupInfo& key) {
  return parser.hasAttribute(key.longKey) || (key.shortKey[0] != '\0' && parser.hasAttribute(key.shortKey));
}

bool isReservedBrowseKey(const std::string& key) {
  return strEqualCi(key.c_str(), "DSN") || strEqualCi(key.c_str(), "PWD") || strEqualCi(key.c_str(), "DRV") ||
         strEqualCi(key.c_str(), "Password");
}

}  // namespace

// Leaves the text empty, which makes SQLBrowseConnectA fall back on the key's list text or on '?'.
QeStatus BaseLogonConnection::modifyBrowse(const char*, std::string& text) {
  text.clear();
  return kQeSuccess;
}

QeStatus BaseLogonConnection::processBrowse(QeValueParser& gathered) {
  if (connectInit(&gathered) != kQeSuccess) return kQeFailure;
  applyBufferedAttributes();
  connectLogon();  // its diagnostics decide whether this level is passed
  return kQeSuccess;
}

SQLRETURN BaseLogonConnection::SQLBrowseConnectA(SQLCHAR* in, SQLSMALLINT inLength, SQLCHAR* out, SQLSMALLINT outMax,
                                                 SQLSMALLINT* outLength) {
  standardEntrance(SQL_API_SQLBROWSECONNECT);
  auto fail = [this]() {
    // The reset also destroys browseGathered_, so the reference gathered below is dead after
    // fail() and the call has to return at once.
    resetToAllocated();
    return standardExit(SQL_ERROR);
  };
  bool starting = hasFlag(kFlagNoBrowse) || browseGathered_ == nullptr;
  if (starting) {
    browseLevel_ = 0;
    browseGathered_ = std::make_unique<QeValueParser>(';');
  }
  // Reported without fail(), so a dialogue in progress survives a bad length and the step can be
  // repeated.
  if (in != nullptr && inLength < 0 && inLength != SQL_NTS) {
    addOdbcError(kStateHY090);
    return standardExit(SQL_ERROR);
  }
  QeValueParser input(';');
  if (in != nullptr && inLength != 0) {
    const char* text = reinterpret_cast<const char*>(in);
    if (input.parse(text, inLength == SQL_NTS ? -1 : inLength) != kQeSuccess) return fail();
  }
  QeValueParser& gathered = *browseGathered_;
  if (starting || input.hasAttribute("DSN")) {
    BaseConnection::setDataSourceName(std::string());
    setDataSourceName(input.getAttributeValue("DSN"));
  }

  bool changedAnswer = false;
  // An answer of a passed level cannot be changed, since a logon has already used it. One change
  // is enough to ignore the whole input of this call, and the open keys are asked for again.
  if (browseLevel_ > 0) {
    for (size_t i = 0; i < input.count() && !changedAnswer; ++i) {
      for (uint16_t k = 0; k < keyCount_; ++k) {
        const SetupInfo& key = keys_[k];
        if (key.browseLevel > browseLevel_ || !holds(gathered, key)) continue;
        if (!strEqualCi(key.longKey, input.key(i).c_str()) &&
            !(key.shortKey[0] != '\0' && strEqualCi(key.shortKey, input.key(i).c_str())))
          continue;
        const char* before = valueOf(gathered, key);
        if (before != nullptr && input.value(i) != before) {
          addOdbcWarning(kStateInvalidConnectAttribute);
          changedAnswer = true;
        }
        break;
      }
    }
  }

  bool errorsSeen = false;
  if (!changedAnswer) {
    uint16_t next = static_cast<uint16_t>(browseLevel_ + 1);
    bool complete = true;
    for (uint16_t k = 0; k < keyCount_; ++k) {
      const SetupInfo& key = keys_[k];
      // Required keys may come from this input or from earlier calls; optional keys do not hold
      // the level up.
      if (key.browseLevel == next && key.optional == 0 && !holds(input, key) && !holds(gathered, key)) complete = false;
    }
    // Taken before the merge, so that a failed logon also forgets the answers that led to it.
    QeValueParser backup = gathered;
    for (uint16_t k = 0; k < keyCount_; ++k) {
      const SetupInfo& key = keys_[k];
      if (key.browseLevel <= browseLevel_ || !holds(input, key)) continue;
      gathered.setAttribute(storageKey(key), valueOf(input, key));
    }
    // The password is taken when its level is the next one, under either spelling, and stored as
    // PWD.
    if (passwordPromptEnabled_ && passwordLevel_ == next) {
      const char* password = input.getAttributeValue("PWD", "Password");
      if (password != nullptr) gathered.setAttribute("PWD", password);
    }
    bool givenBesidesDsn = false;
    for (size_t i = 0; i < input.count(); ++i) {
      const std::string& key = input.key(i);
      if (!strEqualCi(key.c_str(), "DSN") && !strEqualCi(key.c_str(), "DRV")) givenBesidesDsn = true;
      // Keys unknown to the table are carried along. Table keys were dealt with above, and the
      // reserved ones are left out here.
      if (isReservedBrowseKey(key) || findKey(key.c_str()) != nullptr) continue;
      gathered.setAttribute(key.c_str(), input.value(i).c_str());
    }
    gathered.markAllUnasked();
    // getBaseConnectOptions looks up user and password only while these are null; without the
    // reset it would keep those of an earlier step.
    userId_.reset();
    password_.reset();
    if (getBaseConnectOptions(&gathered) != kQeSuccess) return fail();
    // A first call with nothing but DSN or DRV makes no attempt, even when no key is required, so
    // the application gets to see the keys of level 1.
    if (complete && (givenBesidesDsn || !starting)) {
      browseLevel_ = next;
      if (processBrowse(gathered) != kQeSuccess) return fail();
      int mix = errorList().getErrorsMix();
      if (mix == 1 || mix == 2) {
        // A failed first logon takes the level from 0 to 1 and back to 0. asked is then 1 again,
        // so the same keys are requested, with the errors turned into warnings.
        browseLevel_ = static_cast<uint16_t>(browseLevel_ - 1);
        for (size_t i = 0; i < errorList().count(); ++i) errorList().at(i)->makeWarning();
        gathered = backup;
        errorsSeen = true;
      }
    }
  }

  std::string request;
  uint16_t asked = static_cast<uint16_t>(browseLevel_ + 1);
  for (uint16_t k = 0; k < keyCount_; ++k) {
    const SetupInfo& key = keys_[k];
    if (key.browseLevel != asked || holds(gathered, key)) continue;
    // An optional key with short form AB and long form Alpha is requested as "*AB:Alpha=?;", a
    // required one without a short form as "Alpha=?;".
    if (key.optional != 0) request += '*';
    if (key.shortKey[0] != '\0') request += std::string(key.shortKey) + ':';
    request += std::string(key.longKey) + '=';
    std::string supplied;
    if (modifyBrowse(key.shortKey, supplied) != kQeSuccess) return fail();
    if (!supplied.empty()) request += supplied;
    else if (key.kind == kSetupListCombo) request += std::string("{") + key.kindText + "}";
    else request += '?';
    request += ';';
  }
  if (passwordPromptEnabled_ && passwordLevel_ == asked && !gathered.hasAttribute("PWD") &&
      !gathered.hasAttribute("Password")) {
    if (!passwordRequired_) request += '*';
    request += "PWD:Password=?;";
  }
  setFlags(0, kFlagNoBrowse);

  // After a failed logon the dialogue goes on even when no key is left to ask for.
  if (!request.empty() || errorsSeen) {
    baseOutString(request, out, outMax, outLength);
    return standardExit(SQL_NEED_DATA);
  }
  // The connection stands: finish it as the other connect paths do.
  if (doPostConnectActivity() != kQeSuccess) return fail();
  std::string result = buildBrowseResult(gathered);
  baseOutString(result, out, outMax, outLength);
  browseGathered_.reset();
  setFlags(kFlagNoBrowse);
  return standardExit(SQL_SUCCESS);
}

std::string BaseLogonConnection::buildBrowseResult(const QeValueParser& gathered) const {
  QeValueParser shown = gathered;
  shown.removeAttribute("PWD");
  shown.removeAttribute("Password");
  std::string text = shown.buildString();
  // DSN is a reserved key that the merge of unknown keys leaves out, so the chosen name is added
  // here.
  if (!dataSourceName().empty()) text += ";DSN=" + dataSourceName() + ";";
  return text;
}
