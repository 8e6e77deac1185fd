#pragma once
// The names of parameterised cases (gtest's name generator), for every suite: a text that tells
// the case, its letters and digits kept and every other run of characters one underscore, the
// only characters gtest takes. INSTANTIATE_TEST_SUITE_P(P, S, values, nomePor([](const T& c) { ... })).
#include <cctype>
#include <string>

namespace nome_do_caso {

inline std::string nomeDoCaso(const std::string& texto) {
    std::string nome;
    for (const unsigned char c : texto) {
        if (std::isalnum(c))
            nome += char(c);
        else if (!nome.empty() && nome.back() != '_')
            nome += '_';
    }
    while (!nome.empty() && nome.back() == '_') nome.pop_back();
    return nome.empty() ? std::string("vazio") : nome;
}

// The generator: each case is named by what `descreve` tells of its parameter.
template <class Descreve>
auto nomePor(Descreve descreve) {
    return [descreve](const auto& info) { return nomeDoCaso(std::string(descreve(info.param))); };
}

}  // namespace nome_do_caso
