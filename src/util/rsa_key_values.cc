/*
 * Reads and writes the XML text of RSA key values. Reading looks up each element by name at any
 * depth below the root, joins its character data, drops white space and Base64-decodes the rest;
 * the root's own name is not checked. Writing joins strings directly, which needs no escaping
 * because the names are literals and Base64 has no XML markup characters.
 */
#include "src/util/rsa_key_values.h"

#include <pugixml.hpp>

#include <algorithm>

#include "src/util/base64.h"

namespace util {
namespace {

// The element's text: all character data below it, in document order. Walks
// without recursion so that deeply nested input cannot exhaust the stack.
std::string InnerText(const pugi::xml_node& node) {
  std::string out;
  pugi::xml_node cur = node.first_child();
  while (cur && cur != node) {
    if (cur.type() == pugi::node_pcdata || cur.type() == pugi::node_cdata) out += cur.value();
    if (cur.first_child()) {
      cur = cur.first_child();
      continue;
    }
    while (cur != node && !cur.next_sibling()) cur = cur.parent();
    // The climb ends at a node with a next sibling or at `node` itself; the check keeps the walk
    // from leaving the subtree. For <P>AB<x>CD</x>EF</P> it takes AB, goes down for CD, climbs
    // back to x and steps to EF, giving ABCDEF.
    if (cur != node) cur = cur.next_sibling();
  }
  return out;
}

// The decoded value of the first element named `name` below `root`, or false.
bool ReadValue(const pugi::xml_node& root, const char* name, Bytes& out) {
  // The search covers descendants only, not `root` itself, and the name must match exactly,
  // including case and any prefix.
  const pugi::xml_node node =
      root.find_node([name](const pugi::xml_node& n) { return n.type() == pugi::node_element && std::string_view(n.name()) == name; });
  if (!node) return false;
  std::string text = InnerText(node);
  std::erase_if(text, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
  out = FromBase64(text);
  return true;
}

// Only a missing element raises this error; an empty one counts as found and its empty text goes
// to FromBase64.
void Require(const pugi::xml_node& root, const char* name, Bytes& out) {
  if (!ReadValue(root, name, out)) {
    throw CryptographicError(std::string("Input string does not contain a valid encoding of the 'RSA' '") + name +
                             "' parameter.");
  }
}

void AppendElement(std::string& out, const char* name, const Bytes& value) {
  out += '<';
  out += name;
  out += '>';
  out += ToBase64(value);
  out += "</";
  out += name;
  out += '>';
}

}  // namespace

RsaKeyValues ReadRsaKeyXml(std::string_view xml, RsaKeyPart part) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    throw XmlKeyError(std::string("The key text is not well-formed XML: ") + parsed.description() + " at offset " +
                      std::to_string(parsed.offset) + ".");
  }
  const pugi::xml_node root = doc.document_element();
  RsaKeyValues values;
  // The order in which a missing element is reported.
  Require(root, "Modulus", values.Modulus);
  Require(root, "Exponent", values.Exponent);
  // Private demands D, Public returns without looking for it, and PublicOrPrivate lets ReadValue
  // both test for D and fill it. Once D is found, the five values below become mandatory.
  if (part == RsaKeyPart::Private) {
    Require(root, "D", values.D.Get());
  } else if (part == RsaKeyPart::Public || !ReadValue(root, "D", values.D.Get())) {
    return values;
  }
  Require(root, "P", values.P.Get());
  Require(root, "Q", values.Q.Get());
  Require(root, "DP", values.DP.Get());
  Require(root, "DQ", values.DQ.Get());
  Require(root, "InverseQ", values.InverseQ.Get());
  // Set last, so a true flag means all six private fields were read.
  values.HasPrivate = true;
  return values;
}

std::string WriteRsaKeyXml(const RsaKeyValues& values) {
  std::string out = "<RSAKeyValue>";
  AppendElement(out, "Modulus", values.Modulus);
  AppendElement(out, "Exponent", values.Exponent);
  if (values.HasPrivate) {
    AppendElement(out, "P", values.P.Get());
    AppendElement(out, "Q", values.Q.Get());
    AppendElement(out, "DP", values.DP.Get());
    AppendElement(out, "DQ", values.DQ.Get());
    AppendElement(out, "InverseQ", values.InverseQ.Get());
    AppendElement(out, "D", values.D.Get());
  }
  out += "</RSAKeyValue>";
  return out;
}

}  // namespace util
