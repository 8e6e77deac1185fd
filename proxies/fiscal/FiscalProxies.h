#pragma once
// The unit initialisations of the fiscal-document and postal-code proxies.

namespace proxies {

// Registers the postal-code, NF-e, CT-e and MDF-e contracts, in that order; each unit
// registers only on its first entry.
void RegisterFiscalProxies();
void UnregisterFiscalProxies();

// The same in two halves, for a load that sets another unit between them: the postal
// code first, then the NF-e, CT-e and MDF-e contracts.
void RegisterPostalCodeProxy();
void RegisterFiscalDocumentProxies();

}  // namespace proxies
