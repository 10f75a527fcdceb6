// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

// A seeded random driver plays the user of a grid (edits, inserts, deletes, Esc, leaving the row,
// all through the model calls a grid makes) against a second program that changes the same file
// meanwhile (its own edits, of other cells and of the cell being edited, deletes, inserts, VACUUM,
// a deleted rowid given to a new row, rowids renumbered). After every step the file, the rows on
// show and the outcome of each write are held against a reference model of what must be so:
// no cell the user did not change is written, no write or delete reaches another record than the
// one shown, every write reported done is in the file and nothing reported failed is.
//
// Every row of the file carries a tag, in a column the dataset does not read, so the reference
// knows which record a row is whatever its rowid. All values are unique, so two records never
// look alike.
class TestEditConcurrency final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot first and calls randomInterleavings() once for each row added here,
    // so one set of arguments can fail while the others still run.
    void randomInterleavings_data();
    void randomInterleavings();
};

namespace {

// Tied to the columns a, b and c: the CREATE TABLE in setUp(), the inserts, the SELECT in check()
// and the letter arithmetic in otherUpdate() all have to change along with it.
constexpr int fieldCount = 3;
const QString table = u"Список"_s;

using Values = QList<QVariant>; // fieldCount values, invalid for NULL

// Compares as text, because the second program hands values back as strings. An invalid and a null
// variant count as the same NULL, but NULL and an empty text differ.
bool same(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    return a.toString() == b.toString();
}

// The size test matters for absent records: m_file.value() of an unknown tag gives an empty list,
// which must not pass for a record of three values.
bool same(const Values &a, const Values &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!same(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

QString show(const QVariant &value)
{
    return !value.isValid() || value.isNull() ? u"NULL"_s : value.toString();
}

QString show(const Values &values)
{
    QStringList parts;
    for (const QVariant &value : values)
        parts << show(value);
    return u"("_s + parts.join(u", "_s) + u")"_s;
}

// Keeps two pictures apart: m_file is what the file must hold now, m_shown is what the dataset
// last read. A change by the second program touches the first alone, and the difference between
// the two decides whether the user's next write must succeed.
class Driver
{
public:
    // The seed fixes the whole run, since all choices are drawn through pick(). Adding or removing
    // a single draw shifts the choices after it, so a known seed then plays another sequence.
    Driver(const QString &path, bool stableKey, quint32 seed)
        : m_path(path), m_stable(stableKey), m_random(seed)
    { }

    // Runs the steps; an empty text when every check held, else what went wrong and the steps.
    QString run(int steps)
    {
        if (!setUp())
            return u"set-up failed: "_s + m_failure;
        // The counter is a member because log() puts it before each line. check() is skipped once
        // a step has failed, as the reference may then be half updated.
        for (m_step = 1; m_step <= steps; ++m_step) {
            step();
            if (m_failure.isEmpty())
                check();
            // Both texts go into one arg() call, so a percent sequence inside the failure text is
            // not taken for a placeholder.
            if (!m_failure.isEmpty())
                return u"step %1: %2\nsteps:\n%3"_s.arg(m_step).arg(m_failure, m_log.join(u'\n'));
        }
        return {};
    }

private:
    // The driver's own idea of the edit state, kept apart from the model's so that check() can
    // compare the two.
    enum class State { Browse, Edit, Insert };

    // A snapshot taken when the dataset read the record. The rowid stays as it was read even when
    // the file renumbers its rows; rowMatches() relies on that to tell that the identity is stale.
    struct Shown
    {
        int tag = -1;
        Values read; // what the dataset holds for it
        qlonglong rowid = 0; // its identity in the dataset
    };

    // The second program creates and fills the table before the dataset opens it, so the first
    // read already finds six records.
    bool setUp()
    {
        m_other = std::make_unique<OtherProgram>(m_path, true);
        // In SQLite an INTEGER PRIMARY KEY is the rowid itself, and AUTOINCREMENT keeps the number
        // of a deleted row from being given out again. Without this column a record has just its
        // rowid, which may pass to another record.
        const QString key = m_stable ? u"\"Код\" INTEGER PRIMARY KEY AUTOINCREMENT, "_s : QString();
        if (!m_other->exec(u"CREATE TABLE \"%1\" (%2\"Метка\" INTEGER, a TEXT(255), b TEXT(255), "
                           u"c TEXT(255));"_s.arg(table, key))) {
            m_failure = m_other->message();
            return false;
        }
        for (int i = 0; i < 6; ++i)
            otherInsert();
        m_dataset = std::make_unique<TableDataset>(u"ADOTable1"_s, table,
                                                   QStringList{u"a"_s, u"b"_s, u"c"_s});
        m_dataset->setConnectionString(connectionStringFor(m_path));
        if (Status opened = m_dataset->open(); !opened) {
            m_failure = opened.errorMessage();
            return false;
        }
        // The expectations in rowMatches() and userDelete() depend on the kind of key, so a
        // dataset that judged it differently would make the later checks meaningless.
        if (m_dataset->hasStableKey() != m_stable) {
            m_failure = u"the dataset does not see the key as it is"_s;
            return false;
        }
        m_model = std::make_unique<DatasetModel>();
        m_model->setDataset(m_dataset.get());
        refreshRowids();
        // check() compares the grid by position, so m_shown has to start in the order of the
        // dataset's rows, taken here to be that of the rowid. The values come from m_file, which
        // otherInsert() has just filled.
        for (const QStringList &row :
             m_other->rows(u"SELECT rowid, \"Метка\" FROM \"%1\" ORDER BY rowid"_s.arg(table))) {
            const int tag = row.at(1).toInt();
            m_shown.append({tag, m_file.value(tag), row.at(0).toLongLong()});
        }
        return true;
    }

    // One counter serves all prefixes, so no two results are equal; the prefix tells who wrote a
    // value. The six first rows use i1 to i18, and the next value may be o19 or u19.
    QString fresh(const char *prefix)
    {
        return QString::fromLatin1(prefix) + QString::number(++m_unique);
    }
    // Gives 0 to bound - 1, and 0 for an empty range, so callers that pick a row must still test
    // it against modelRows().
    int pick(int bound) { return bound <= 0 ? 0 : int(m_random.bounded(bound)); }
    void log(const QString &line) { m_log << u"%1 %2"_s.arg(m_step).arg(line); }
    // Keeps the first reason, since later ones may merely follow from it.
    void fail(const QString &why)
    {
        if (m_failure.isEmpty())
            m_failure = why;
    }

    // A row being inserted is in the model but has no record in m_shown yet, hence the extra one.
    int modelRows() const { return int(m_shown.size()) + (m_state == State::Insert ? 1 : 0); }
    // With a new row at 2, model row 1 stays 1 and model row 3 becomes 2. The new row itself has
    // no record: the result for it would be the one that follows, so callers must rule it out
    // first.
    int datasetRow(int row) const
    {
        return m_state == State::Insert && row > m_editRow ? row - 1 : row;
    }

    // ---- the second program ----

    bool otherExec(const QString &sql)
    {
        if (!m_other->exec(sql)) {
            fail(u"the other program failed: "_s + m_other->message() + u" in "_s + sql);
            return false;
        }
        return true;
    }

    // Leaves m_shown alone: the grid is not expected to show a row that another program added.
    // Tags are counted up and not reused, so a new record differs from a deleted one even at the
    // same rowid.
    void otherInsert()
    {
        const int tag = ++m_tags;
        const Values values = {fresh("i"), fresh("i"), fresh("i")};
        otherExec(u"INSERT INTO \"%1\" (\"Метка\", a, b, c) VALUES (%2, '%3', '%4', '%5')"_s.arg(
            table, QString::number(tag), values.at(0).toString(), values.at(1).toString(),
            values.at(2).toString()));
        m_file.insert(tag, values);
        log(u"other insert tag %1 %2"_s.arg(tag).arg(show(values)));
    }

    // The column letter is counted from a, so field 2 is column c. The grid goes on showing the
    // old value, which is how conflicts arise.
    void otherUpdate(int tag, int field)
    {
        const QString value = fresh("o");
        otherExec(u"UPDATE \"%1\" SET %2 = '%3' WHERE \"Метка\" = %4"_s.arg(
            table, QString(QChar(u'a' + field)), value, QString::number(tag)));
        m_file[tag][field] = value;
        log(u"other update tag %1 field %2 = %3"_s.arg(tag).arg(field).arg(value));
    }

    // The record stays in m_shown, so the user can still try to change or delete something that
    // the file no longer has.
    void otherDelete(int tag)
    {
        otherExec(u"DELETE FROM \"%1\" WHERE \"Метка\" = %2"_s.arg(table, QString::number(tag)));
        m_file.remove(tag);
        log(u"other delete tag %1"_s.arg(tag));
    }

    // Gives -1 for an empty file. The keys of a QMap come sorted, so the choice depends on the
    // seed and the content alone.
    int randomTag()
    {
        const QList<int> tags = m_file.keys();
        return tags.isEmpty() ? -1 : tags.at(pick(int(tags.size())));
    }

    void otherStep()
    {
        // With a stable key the draw stops at case 5, because the last two cases move records to
        // other rowids, or rowids to other records, and there the rowid is the key.
        switch (pick(m_stable ? 6 : 8)) {
        case 0:
        case 1:
            if (const int tag = randomTag(); tag >= 0)
                otherUpdate(tag, pick(fieldCount));
            break;
        case 2: {
            // The cell the user is changing, or another cell of the same record.
            if (m_state != State::Edit)
                break;
            // Model row and dataset row are the same here, since no row is being inserted in the
            // Edit state.
            const int tag = m_shown.at(m_editRow).tag;
            if (!m_file.contains(tag))
                break;
            // May be empty even while editing, when the user has typed the old value back.
            // Otherwise half of the draws aim at a changed cell, to force a real conflict, and the
            // rest at any field.
            const QList<int> changed = m_changes.keys();
            otherUpdate(tag,
                        !changed.isEmpty() && pick(2) ? changed.at(pick(int(changed.size())))
                                                      : pick(fieldCount));
            break;
        }
        case 3:
            // The extra draw makes these deletes half as frequent as the inserts of the next case.
            if (const int tag = randomTag(); tag >= 0 && pick(2))
                otherDelete(tag);
            break;
        case 4:
            otherInsert();
            break;
        case 5:
            // VACUUM may renumber the rows of a table that has no INTEGER PRIMARY KEY, while the
            // values stay the same; the refresh after the switch picks up the new rowids.
            otherExec(u"VACUUM"_s);
            log(u"other VACUUM"_s);
            break;
        // Without AUTOINCREMENT SQLite gives a new row the largest rowid plus one, so it has to be
        // the last row that goes. With rowids 1 to 6, tag 6 is deleted and tag 7 takes rowid 6; a
        // write meant for tag 6 must then fail, not land on tag 7.
        case 6: {
            // The last row goes and a new one takes its rowid.
            const QString last = m_other->value(
                u"SELECT \"Метка\" FROM \"%1\" ORDER BY rowid DESC LIMIT 1"_s.arg(table));
            if (last == u"<no row>"_s)
                break;
            otherDelete(last.toInt());
            otherInsert();
            break;
        }
        // m_file needs no change, as tags and values move together. With tags 1 to 6 at rowids 1
        // to 6, tag 6 ends at rowid 1 and tag 1 at rowid 6.
        case 7:
            // Every row gets another rowid, in the reverse order.
            otherExec(u"CREATE TEMP TABLE keep AS SELECT \"Метка\", a, b, c FROM \"%1\" ORDER BY "
                      u"rowid DESC; DELETE FROM \"%1\"; INSERT INTO \"%1\" (\"Метка\", a, b, c) "
                      u"SELECT * FROM keep; DROP TABLE keep;"_s.arg(table));
            log(u"other renumbers the rows"_s);
            break;
        }
        refreshRowids();
    }

    // Built anew each time, so tags that have gone do not linger with an old rowid.
    void refreshRowids()
    {
        m_rowids.clear();
        for (const QStringList &row :
             m_other->rows(u"SELECT rowid, \"Метка\" FROM \"%1\""_s.arg(table)))
            m_rowids.insert(row.at(1).toInt(), row.at(0).toLongLong());
    }

    // ---- the user ----

    // Whether the file's row of a record still holds what a write or delete checks.
    bool rowMatches(const Shown &record, bool deleting) const
    {
        if (!m_file.contains(record.tag))
            return false;
        const Values &now = m_file.value(record.tag);
        // A stable key finds the right record by itself, so an update has to compare just the
        // cells being changed: if the user changed field 0 and the other program field 2, both
        // changes survive. A delete would lose any foreign change and so compares all fields.
        if (m_stable) {
            if (deleting)
                return same(now, record.read);
            for (auto it = m_originals.cbegin(); it != m_originals.cend(); ++it) {
                if (m_changes.contains(it.key()) && !same(now.at(it.key()), it.value()))
                    return false;
            }
            return true;
        }
        // Without a key both the rowid and all values must be as read. A renumbered record fails
        // here even though its content is the same.
        return m_rowids.value(record.tag) == record.rowid && same(now, record.read);
    }

    void userEdit()
    {
        // While an edit is pending, typing goes on in that row; another row is picked just from
        // Browse. With no rows, pick() gives 0 and the next test returns.
        const int row = m_state == State::Browse ? pick(modelRows()) : m_editRow;
        if (row >= modelRows())
            return;
        const int field = pick(fieldCount);
        const QString value = pick(8) == 0 && m_state == State::Edit
            ? m_shown.at(m_editRow).read.at(field).toString() // typed back as it was
            : fresh("u");
        log(u"user types %1 into row %2 field %3"_s.arg(value).arg(row).arg(field));
        if (!m_model->setData(m_model->index(row, field), value)) {
            fail(u"an edit was refused"_s);
            return;
        }
        if (m_state == State::Browse) {
            m_state = State::Edit;
            m_editRow = row;
        }
        // An empty text stands for NULL. It comes up when a NULL cell, left by an insert that did
        // not fill all fields, is typed back: toString() gives an empty text, which must match the
        // original again.
        const QVariant typed = value.isEmpty() ? QVariant() : QVariant(value);
        if (m_state == State::Insert) {
            m_changes.insert(field, typed);
            return;
        }
        // Taken from what the user saw, not from m_file, or a change made meanwhile by the other
        // program would go unnoticed. A second edit of the same cell keeps the first original.
        if (!m_originals.contains(field))
            m_originals.insert(field, m_shown.at(m_editRow).read.at(field));
        // Typing the old value back withdraws the change, but the row stays in the Edit state,
        // possibly with nothing to write.
        if (same(typed, m_originals.value(field))) {
            m_changes.remove(field);
            m_originals.remove(field);
        } else {
            m_changes.insert(field, typed);
        }
    }

    void clearBuffer()
    {
        m_state = State::Browse;
        m_editRow = -1;
        m_changes.clear();
        m_originals.clear();
    }

    void userPost()
    {
        log(u"user leaves the row"_s);
        // Stays true when there is nothing to write and for a new record, which has no earlier
        // content to conflict with.
        bool expected = true;
        std::optional<int> insertedAt;
        if (m_state == State::Edit && !m_changes.isEmpty()) {
            Shown &record = m_shown[m_editRow];
            // Worked out before submit(), while the reference still describes the file as the
            // write will find it.
            expected = rowMatches(record, false);
        } else if (m_state == State::Insert && !m_changes.isEmpty()) {
            insertedAt = m_editRow;
        }
        const bool ok = m_model->submit();
        if (ok != expected) {
            fail(ok ? u"a write was reported done that must fail"_s
                    : u"a write was reported failed that must succeed"_s);
            return;
        }
        log(ok ? u"  done"_s : u"  failed"_s);
        if (m_state == State::Browse)
            return;
        // Covers an edit whose changes were all typed back and a new row nobody typed into;
        // neither may touch the file, which check() confirms.
        if (m_changes.isEmpty()) {
            // Nothing to write: the row is left as it is (a new one goes).
            clearBuffer();
            return;
        }
        if (m_state == State::Insert) {
            // The dataset does not know the tag column, so its insert leaves NULL there. No such
            // row means that a write reported done is missing, and two mean it was written twice.
            if (insertedAt) {
                // The new row is the one without a tag; it must be exactly one.
                const QList<QStringList> fresh = m_other->rows(
                    u"SELECT rowid FROM \"%1\" WHERE \"Метка\" IS NULL"_s.arg(table));
                if (fresh.size() != 1) {
                    fail(u"an insert reported done put %1 rows in the file"_s.arg(fresh.size()));
                    return;
                }
                const int tag = ++m_tags;
                otherExec(u"UPDATE \"%1\" SET \"Метка\" = %2 WHERE rowid = %3"_s.arg(
                    table, QString::number(tag), fresh.first().first()));
                // Starts as three invalid values, so fields the user left alone are expected as
                // NULL.
                Values values(fieldCount);
                for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
                    values[it.key()] = it.value();
                m_file.insert(tag, values);
                // The record takes the place the new row had in the grid, not the end of the list,
                // together with the rowid it was given.
                m_shown.insert(*insertedAt, {tag, values, fresh.first().first().toLongLong()});
                refreshRowids();
                log(u"  inserted as tag %1"_s.arg(tag));
            }
            clearBuffer();
            return;
        }
        Shown &record = m_shown[m_editRow];
        if (ok) {
            // Just the changed cells go into the reference. The record is then taken whole, so
            // with a stable key the grid must also show what the other program changed in its
            // other cells.
            for (auto it = m_changes.cbegin(); it != m_changes.cend(); ++it)
                m_file[record.tag][it.key()] = it.value();
            record.read = m_file.value(record.tag);
            clearBuffer();
            return;
        }
        if (m_stable && m_file.contains(record.tag)) {
            // Read anew: what the user now sees is the file's, and a further post means it.
            record.read = m_file.value(record.tag);
            // The user's changes stay pending, but now rest on the values just read, so posting
            // again succeeds unless the file changes once more. A change equal to what the file
            // holds is dropped; erase() supplies the next iterator, as the old one is no longer
            // valid.
            for (auto it = m_changes.begin(); it != m_changes.end();) {
                m_originals[it.key()] = record.read.at(it.key());
                if (same(record.read.at(it.key()), it.value())) {
                    m_originals.remove(it.key());
                    it = m_changes.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    // The grid falls back to the values last read, not to the file's present ones, so m_shown
    // stays as it is.
    void userCancel()
    {
        log(u"user presses Esc"_s);
        m_model->revert();
        if (m_state == State::Insert)
            log(u"  the new row goes"_s);
        clearBuffer();
    }

    void userInsert()
    {
        if (m_state != State::Browse)
            return;
        // One more than the number of rows, so that a row can also be added after the last one.
        const int row = pick(modelRows() + 1);
        log(u"user inserts at row %1"_s.arg(row));
        if (!m_model->insertRows(row, 1)) {
            fail(u"an insert was refused"_s);
            return;
        }
        m_state = State::Insert;
        m_editRow = row;
    }

    void userDelete()
    {
        const int row = m_state == State::Browse ? pick(modelRows()) : m_editRow;
        if (row >= modelRows())
            return;
        log(u"user deletes row %1"_s.arg(row));
        if (m_state == State::Insert) {
            // Only the new record goes, never written.
            if (!m_model->removeRows(row, 1))
                fail(u"dropping a new record failed"_s);
            clearBuffer();
            return;
        }
        // Has to come before datasetRow(), which reads the state. The pending changes are dropped
        // even if the delete is then refused, and the delete is judged by the values read, not by
        // those typed.
        clearBuffer();
        const int at = datasetRow(row);
        Shown &record = m_shown[at];
        // With a stable key a missing record can only have been deleted, so the user's wish is
        // already met and the delete counts as done. By rowid alone the same case must be reported
        // as failed.
        const bool gone = m_stable && !m_file.contains(record.tag);
        const bool expected = gone || rowMatches(record, true);
        const bool ok = m_model->removeRows(row, 1);
        if (ok != expected) {
            fail(ok ? u"a delete was reported done that must fail"_s
                    : u"a delete was reported failed that must succeed"_s);
            return;
        }
        log(ok ? u"  done"_s : u"  failed"_s);
        if (ok) {
            // The order matters: record refers into m_shown and is not valid after removeAt().
            m_file.remove(record.tag);
            m_shown.removeAt(at);
        } else if (m_stable) {
            // The record still exists, or the delete would have counted as done. Reading it anew
            // lets a second attempt succeed.
            record.read = m_file.value(record.tag);
        }
    }

    void step()
    {
        // Out of 20 draws 7 go to the other program, 5 to typing, 3 to leaving the row, 1 to Esc,
        // 2 to inserting and 2 to deleting.
        const int what = pick(20);
        if (what < 7)
            otherStep();
        else if (what < 12)
            userEdit();
        else if (what < 15)
            userPost();
        else if (what < 16)
            userCancel();
        else if (what < 18)
            userInsert();
        else
            userDelete();
    }

    // ---- the checks ----

    void check()
    {
        // The file holds exactly what the reference says.
        QMap<int, Values> actual;
        for (const QStringList &row :
             m_other->rows(u"SELECT \"Метка\", a, b, c FROM \"%1\""_s.arg(table))) {
            Values values;
            for (int i = 1; i <= fieldCount; ++i)
                values << (row.at(i) == u"NULL"_s ? QVariant() : QVariant(row.at(i)));
            // A row without a tag is filed under -1, which m_file does not contain, so a record
            // written by an insert reported as failed shows up as an extra one.
            actual.insert(row.at(0) == u"NULL"_s ? -1 : row.at(0).toInt(), values);
        }
        if (actual.keys() != m_file.keys()) {
            fail(u"the file holds other records than expected"_s);
            return;
        }
        for (auto it = m_file.cbegin(); it != m_file.cend(); ++it) {
            if (!same(actual.value(it.key()), it.value())) {
                fail(u"the file's record tag %1 is %2, expected %3"_s.arg(it.key()).arg(
                    show(actual.value(it.key())), show(it.value())));
                return;
            }
        }
        // The grid shows each record as read, with the user's changes over it.
        const int expectedState
            = int(m_state == State::Browse     ? DatasetModel::EditState::Browse
                      : m_state == State::Edit ? DatasetModel::EditState::Edit
                                               : DatasetModel::EditState::Insert);
        // Outside an edit both sides must give -1 as the row.
        if (int(m_model->state()) != expectedState || m_model->editRow() != m_editRow) {
            fail(u"the model is in state %1 at row %2, expected %3 at %4"_s
                     .arg(int(m_model->state()))
                     .arg(m_model->editRow())
                     .arg(expectedState)
                     .arg(m_editRow));
            return;
        }
        if (m_model->rowCount() != modelRows()) {
            fail(u"the model has %1 rows, expected %2"_s.arg(m_model->rowCount()).arg(modelRows()));
            return;
        }
        for (int row = 0; row < modelRows(); ++row) {
            for (int field = 0; field < fieldCount; ++field) {
                // Stays NULL for the untouched cells of a new row. With a new row at 1 and field 0
                // typed, row 1 shows that text and two NULLs, and row 2 shows the record m_shown
                // holds at 1.
                QVariant expected;
                if (row == m_editRow && m_changes.contains(field))
                    expected = m_changes.value(field);
                else if (!(row == m_editRow && m_state == State::Insert))
                    expected = m_shown.at(datasetRow(row)).read.at(field);
                const QVariant shown = m_model->data(m_model->index(row, field));
                if (!same(shown, expected)) {
                    fail(u"row %1 field %2 shows %3, expected %4"_s.arg(row).arg(field).arg(
                        show(shown), show(expected)));
                    return;
                }
            }
        }
    }

    QString m_path;
    bool m_stable;
    QRandomGenerator m_random;
    std::unique_ptr<OtherProgram> m_other;
    std::unique_ptr<TableDataset> m_dataset;
    // Declared after the dataset so that it is destroyed first, as it was given a plain pointer to
    // it.
    std::unique_ptr<DatasetModel> m_model;

    QMap<int, Values> m_file; // tag → values: what the file must hold
    QMap<int, qlonglong> m_rowids; // tag → rowid, as the file has it now
    QList<Shown> m_shown; // the dataset's records, in order
    State m_state = State::Browse;
    // A row of the model, not of the dataset; -1 while browsing.
    int m_editRow = -1;
    // Field → value typed and not yet written, invalid for NULL.
    QMap<int, QVariant> m_changes;
    // Field → value the file must still hold for the write to go through. Has the same keys as
    // m_changes during an edit and is empty during an insert.
    QMap<int, QVariant> m_originals;

    int m_tags = 0;
    int m_unique = 0;
    int m_step = 0;
    QStringList m_log;
    QString m_failure;
};

} // namespace

void TestEditConcurrency::randomInterleavings_data()
{
    QTest::addColumn<bool>("stableKey");
    QTest::addColumn<quint32>("seed");
    // Five seeds with two kinds of key make ten runs. The seed is part of the row's name, so a
    // failing run can be started again alone.
    const QList<quint32> seeds = {1, 305, 2026, 48611, 900001};
    for (const quint32 seed : seeds) {
        QTest::addRow("stable key, seed %u", seed) << true << seed;
        QTest::addRow("rowid only, seed %u", seed) << false << seed;
    }
}

void TestEditConcurrency::randomInterleavings()
{
    QFETCH(bool, stableKey);
    QFETCH(quint32, seed);
    // A new directory for each run. It is declared before the driver, so the driver has let go of
    // the file when the directory is removed.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Driver driver(QDir(dir.path()).filePath(u"305.mdb"_s), stableKey, seed);
    const QString failure = driver.run(3000);
    QVERIFY2(failure.isEmpty(), qPrintable(u"seed %1: %2"_s.arg(seed).arg(failure)));
}

QTEST_GUILESS_MAIN(TestEditConcurrency)
#include "tst_editconcurrency.moc"
