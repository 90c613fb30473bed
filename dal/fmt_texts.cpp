// Formatters of blocks with quoted text fields: numbers, names, operators, the PDP
// context and the cell-broadcast selection. Name texts are converted to the card's
// character set; a name to be sent in SIM alpha coding is encoded into a copy, never into
// the block, so a resent record is encoded only once.
#include "dal/dal_codec.h"
#include "dal/fmt_out.h"

using dalfmt::AsciiField;
using dalfmt::DigitsField;
using dalfmt::Out;
using dalfmt::QuotableField;
using dalfmt::Refuse;

namespace {

// Longest SIM alpha text (hexadecimal) a phone-book name may take.
constexpr size_t kPhbkAlphaMax = 87;
// Longest SIM alpha text an operator name may take.
constexpr size_t kOperatorAlphaMax = 199;

int AlphaName(const char* name, size_t alphaMax, char* out, size_t outSize) {
  if (std::strlen(name) + 1 > outSize) return DAL_ERR_TEXT_TOO_LONG;
  std::strcpy(out, name);
  int r = dalEncodeAlphaText(out, outSize);
  if (r == DAL_OK && std::strlen(out) > alphaMax) r = DAL_ERR_TEXT_TOO_LONG;
  return r;
}

// The name text as the card takes it: in SIM alpha coding when `encode` is set, else in
// the card's character set. A name with a character whose code in that set is a control
// byte (the GSM set's "@", "_", accented letters, the extension's escape ...) goes in SIM
// alpha coding too, since the field takes that form. `name` is valid UTF-8.
int CardName(const char* name, bool encode, size_t alphaMax, char* out, size_t outSize) {
  if (encode) return AlphaName(name, alphaMax, out, outSize);
  int r = dalUtf8ToCardText(name, out, outSize);
  if (r == DAL_ERR_CONVERSION) r = AlphaName(name, alphaMax, out, outSize);
  return r;
}

bool AlphanumericFormat(int32_t format) { return format == 0 || format == 1; }

}  // namespace

int dalFmtMsisdn(const uint8_t* args, char* out, size_t outSize) {
  const DalMsisdnArgs* b = reinterpret_cast<const DalMsisdnArgs*>(args);
  if (!QuotableField(b->number, sizeof b->number)) return Refuse(out, outSize);
  Out o(out, outSize);
  o.Int(b->index).Comma().Quoted(b->number).Comma().Int(b->type);
  return o.Result();
}

int dalFmtCallFwdSet(const uint8_t* args, char* out, size_t outSize) {
  const DalCallFwdSetArgs* b = reinterpret_cast<const DalCallFwdSetArgs*>(args);
  if (!QuotableField(b->number, sizeof b->number)) return Refuse(out, outSize);
  Out o(out, outSize);
  o.Int(b->reason).Comma().Int(b->mode).Comma().Quoted(b->number).Comma().Int(b->type).Comma().Int(
      b->serviceClass);
  return o.Result();
}

int dalFmtSmscNumber(const uint8_t* args, char* out, size_t outSize) {
  const DalSmscNumberArgs* b = reinterpret_cast<const DalSmscNumberArgs*>(args);
  if (!QuotableField(b->number, sizeof b->number)) return Refuse(out, outSize);
  Out o(out, outSize);
  o.Quoted(b->number).Comma().Int(b->type);
  return o.Result();
}

int dalFmtOperatorSelect(const uint8_t* args, char* out, size_t outSize) {
  const DalOperatorSelectArgs* b = reinterpret_cast<const DalOperatorSelectArgs*>(args);
  if (!QuotableField(b->operatorName, sizeof b->operatorName)) return Refuse(out, outSize);
  char name[4 * kDalFormatterOutSize];
  int r = DAL_OK;
  if (b->encode || AlphanumericFormat(b->format))
    r = CardName(b->operatorName, b->encode != 0, kOperatorAlphaMax, name, sizeof name);
  else
    std::strcpy(name, b->operatorName);  // a numeric network code goes as it is
  if (r != DAL_OK) return Refuse(out, outSize, r);
  Out o(out, outSize);
  o.Int(b->mode).Comma().Int(b->format).Comma().Quoted(name);
  return o.Result();
}

int dalFmtPreferNetWrite(const uint8_t* args, char* out, size_t outSize) {
  const DalPreferNetWriteArgs* b = reinterpret_cast<const DalPreferNetWriteArgs*>(args);
  if (!QuotableField(b->operatorName, sizeof b->operatorName)) return Refuse(out, outSize);
  char name[4 * kDalFormatterOutSize];
  int r = DAL_OK;
  if (AlphanumericFormat(b->format)) r = dalUtf8ToCardText(b->operatorName, name, sizeof name);
  else std::strcpy(name, b->operatorName);
  if (r != DAL_OK) return Refuse(out, outSize, r);
  Out o(out, outSize);
  o.Int(b->index).Comma().Int(b->format).Comma().Quoted(name);
  return o.Result();
}

int dalFmtResetCode(const uint8_t* args, char* out, size_t outSize) {
  const DalQuotedTextArgs* b = reinterpret_cast<const DalQuotedTextArgs*>(args);
  // A code of digits: never converted through the card's character set.
  if (!DigitsField(b->text, sizeof b->text)) return Refuse(out, outSize);
  Out o(out, outSize);
  o.Quoted(b->text);
  return o.Result();
}

int dalFmtQuotedText(const uint8_t* args, char* out, size_t outSize) {
  const DalQuotedTextArgs* b = reinterpret_cast<const DalQuotedTextArgs*>(args);
  if (!QuotableField(b->text, sizeof b->text)) return Refuse(out, outSize);
  char text[4 * kDalFormatterOutSize];
  int r = dalUtf8ToCardText(b->text, text, sizeof text);
  if (r != DAL_OK) return Refuse(out, outSize, r);
  Out o(out, outSize);
  o.Quoted(text);
  return o.Result();
}

int dalFmtPhbkWrite(const uint8_t* args, char* out, size_t outSize) {
  const DalPhbkWriteArgs* b = reinterpret_cast<const DalPhbkWriteArgs*>(args);
  if (!QuotableField(b->number, sizeof b->number) || !QuotableField(b->name, sizeof b->name))
    return Refuse(out, outSize);
  char name[4 * kDalFormatterOutSize];
  int r = CardName(b->name, b->encode != 0, kPhbkAlphaMax, name, sizeof name);
  if (r != DAL_OK) return Refuse(out, outSize, r);
  Out o(out, outSize);
  o.Int(b->index).Comma().Quoted(b->number).Comma().Int(b->type).Comma().Quoted(name);
  return o.Result();
}

int dalFmtPdpContext(const uint8_t* args, char* out, size_t outSize) {
  const DalPdpContextArgs* b = reinterpret_cast<const DalPdpContextArgs*>(args);
  if (!AsciiField(b->pdpType, sizeof b->pdpType) || !QuotableField(b->apn, sizeof b->apn) ||
      !AsciiField(b->pdpAddress, sizeof b->pdpAddress))
    return Refuse(out, outSize);
  Out o(out, outSize);
  o.Int(b->contextId).Comma().Quoted(b->pdpType).Comma().Quoted(b->apn).Comma().Quoted(
      b->pdpAddress);
  o.Comma().Int(b->dataCompression).Comma().Int(b->headerCompression);
  return o.Result();
}

int dalFmtCbmTypes(const uint8_t* args, char* out, size_t outSize) {
  const DalCbmTypesArgs* b = reinterpret_cast<const DalCbmTypesArgs*>(args);
  Out o(out, outSize);
  if (b->mode == 0) {
    if (!QuotableField(b->messageIds, sizeof b->messageIds) ||
        !QuotableField(b->codingSchemes, sizeof b->codingSchemes))
      return Refuse(out, outSize);
    o.Text("0,").Quoted(b->messageIds);
    if (b->codingSchemes[0]) o.Comma().Quoted(b->codingSchemes);
  } else if (b->mode == 1) {
    o.Text("1");
  }
  return o.Result();
}
