// Stored procedures and blocks with output parameters, on a stand-in block runner.
#include "test_dataset_fixture.h"

#include "platform/db/ServerHooks.h"
#include "platform/db/StoredProc.h"

using namespace db;

namespace {

// Runs "BEGIN proc(:a, :b); END;" by doubling the first argument into the second.
class DoublingBlock : public Statement {
public:
    DoublingBlock(QString sql, QStringList names) : sql_(std::move(sql)), names_(std::move(names)), values_(names_.size()) {}
    const QStringList& paramNames() const override { return names_; }
    void bind(int i, const Variant& v, FieldType, ParamDirection d) override {
        values_[i] = v;
        dirs_.resize(names_.size());
        dirs_[i] = d;
    }
    void execute() override {
        if (names_.size() == 2 && dirs_[1] != ParamDirection::Input)
            values_[1] = core::VarIsNull(values_[1]) ? values_[0].toDouble() * 2 : values_[1].toDouble() + values_[0].toDouble();
    }
    bool isSelect() const override { return false; }
    int columnCount() const override { return 0; }
    const ColumnInfo& column(int) const override { static ColumnInfo c; return c; }
    bool fetch() override { return false; }
    Variant value(int) const override { return {}; }
    int rowsAffected() const override { return 0; }
    Variant outValue(int i) const override { return values_[i]; }

    QString sql_;
    QStringList names_;
    std::vector<Variant> values_;
    std::vector<ParamDirection> dirs_;
};

class StoredProcTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        saved_ = serverHooks();
        ServerHooks h = saved_;
        h.prepareBlock = [this](Connection&, const QString& sql) -> std::unique_ptr<Statement> {
            texts << sql;
            return std::make_unique<DoublingBlock>(sql, parseParamNames(sql));
        };
        setServerHooks(h);
    }
    void TearDown() override {
        setServerHooks(saved_);
        DataSetTest::TearDown();
    }
    ServerHooks saved_;
    QStringList texts;
};

TEST_F(StoredProcTest, ExecProcBindsInOrderAndReadsOutputs) {
    StoredProc sp(QStringLiteral("SP_Dobra"));
    sp.setDatabaseName(QStringLiteral("Data_Base"));
    sp.setStoredProcName(QStringLiteral("PALUN_MAT.PKG_NOTA.DOBRA"));
    sp.Params().CreateParam(FieldType::Float, QStringLiteral("p_valor"), ParamDirection::Input).setAsFloat(21);
    sp.Params().CreateParam(FieldType::Float, QStringLiteral("p_resultado"), ParamDirection::Output);
    sp.ExecProc();
    EXPECT_EQ(texts.value(0), QStringLiteral("BEGIN PALUN_MAT.PKG_NOTA.DOBRA(:p_valor, :p_resultado); END;"));
    EXPECT_DOUBLE_EQ(sp.ParamByName(QStringLiteral("P_RESULTADO")).AsFloat(), 42);
    // In/out: the value goes in and comes back changed.
    sp.ParamByName(QStringLiteral("p_resultado")).setParamType(ParamDirection::InputOutput);
    sp.ParamByName(QStringLiteral("p_resultado")).setAsFloat(1);
    sp.ExecProc();
    EXPECT_DOUBLE_EQ(sp.ParamByName(QStringLiteral("p_resultado")).AsFloat(), 22);
    StoredProc none(QStringLiteral("SP_Sem"));
    none.setDatabaseName(QStringLiteral("Data_Base"));
    EXPECT_THROW(none.ExecProc(), core::EDatabaseError);
}

TEST_F(StoredProcTest, ExecSqlOfABlockReadsOutputParameters) {
    Query q(QStringLiteral("Q_Bloco"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().Add(QStringLiteral("begin"));
    q.SQL().Add(QStringLiteral("  palun.pkg.dobra(:entrada, :saida);"));
    q.SQL().Add(QStringLiteral("end;"));
    q.ParamByName(QStringLiteral("entrada")).setAsInteger(5);
    q.ParamByName(QStringLiteral("saida")).setParamType(ParamDirection::Output);
    q.ExecSQL();
    EXPECT_DOUBLE_EQ(q.ParamByName(QStringLiteral("saida")).AsFloat(), 10);
    EXPECT_DOUBLE_EQ(q.ParamByName(QStringLiteral("entrada")).AsFloat(), 5);
}

TEST_F(StoredProcTest, ExecSqlRunsDmlAndCountsRows) {
    Query q(QStringLiteral("Q_Atualiza"));
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.SQL().setText(QStringLiteral("UPDATE NOTA SET SITUACAO = :s WHERE SERIE = :serie"));
    q.ParamByName(QStringLiteral("s")).setAsString(QStringLiteral("F"));
    q.ParamByName(QStringLiteral("serie")).setAsString(QStringLiteral("2"));
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);
    EXPECT_EQ(count(QStringLiteral("SITUACAO = 'F'")), 3);
}

}  // namespace
