// The records on PostgreSQL and the schema's versions: a real server of the
// system's package, started for these tests.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <atomic>
#include <thread>
#include <vector>

#include "pg/pg_shared.h"
#include "server/store/store.h"

namespace redten::room {
namespace {

using redten::test::SharedCluster;

FinishedGame GameOf(const std::array<std::string, 4>& names, int winnerSeat) {
    FinishedGame g;
    g.tableNo = 1;
    g.players = names;
    for (std::size_t s = 0; s < 4; ++s) {
        const bool won = s % 2 == static_cast<std::size_t>(winnerSeat % 2);
        g.scores[s] = won ? 10 : -10;
        g.records[s].name = names[s];
        g.changes[s].points = g.scores[s];
        g.changes[s].games = 1;
        (won ? g.changes[s].wins : g.changes[s].losses) = 1;
    }
    return g;
}

// A file exactly as the room wrote it before the schema had versions.
void WriteOldFile(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    for (const char* statement : {
             "CREATE TABLE people (name TEXT PRIMARY KEY, user_id INTEGER NOT NULL, computer "
             "INTEGER NOT NULL,"
             " points INTEGER NOT NULL DEFAULT 0, games INTEGER NOT NULL DEFAULT 0,"
             " wins INTEGER NOT NULL DEFAULT 0, losses INTEGER NOT NULL DEFAULT 0,"
             " draws INTEGER NOT NULL DEFAULT 0, escapes INTEGER NOT NULL DEFAULT 0,"
             " portrait INTEGER NOT NULL DEFAULT 0)",
             "CREATE TABLE games (id INTEGER PRIMARY KEY AUTOINCREMENT, table_no INTEGER, "
             "finished_at TEXT,"
             " players TEXT, deal TEXT, shown TEXT, plays TEXT, scores TEXT, places TEXT,"
             " winner INTEGER, escaped_seat INTEGER, stake INTEGER, abandoned INTEGER NOT NULL "
             "DEFAULT 0)",
             "CREATE TABLE counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL)",
             "INSERT OR IGNORE INTO counters (name, value) SELECT 'user_id', 10002 FROM people",
             "CREATE INDEX people_by_user_id ON people (user_id)",
             "ALTER TABLE people ADD COLUMN secret TEXT",
             "INSERT INTO people (name, user_id, computer, points, games, wins, portrait, secret)"
             " VALUES ('老王', 10001, 0, 30, 3, 2, 1005, 'hash'), ('小李', 10002, 0, -30, 3, 1, "
             "1006, NULL)",
             "INSERT INTO games (table_no, players, scores) VALUES (1, '老王;小李;a;b', "
             "'10;-10;10;-10')",
         }) {
        ASSERT_TRUE(q.exec(QString::fromUtf8(statement))) << statement;
    }
    q.clear();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
}

TEST(Schema, AnOldFileIsMigratedInPlaceAndANewerOneIsRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("room.db"));
    WriteOldFile(path);
    {
        Store store;
        QString error;
        ASSERT_TRUE(store.Open(path, error)) << error.toStdString();
        const auto wang = store.LoadOrCreate("老王", false);
        ASSERT_TRUE(wang);
        EXPECT_EQ(wang->userId, 10001);
        EXPECT_EQ(wang->points, 30);
        EXPECT_EQ(wang->games, 3);
        EXPECT_EQ(*store.SecretOf("老王").hash, "hash");
        EXPECT_EQ(store.CountGames(), 1);
        // Numbers go on from the old counter; the new tables are there.
        EXPECT_EQ(store.LoadOrCreate("新人", false)->userId, 10003);
        EXPECT_EQ(store.ClaimName("老王", "room-a", 30), Store::Claim::Taken);
        // A file is one room's: what a crashed run of it held is free.
        EXPECT_EQ(store.ClaimName("老王", "room-b", 30), Store::Claim::Taken);
        EXPECT_GT(store.SaveGame(GameOf({"老王", "小李", "新人", "老王2"}, 0)), 1);
        EXPECT_EQ(store.LoadOrCreate("老王", false)->points, 40);
    }
    {
        // Opening again changes nothing.
        Store store;
        QString error;
        ASSERT_TRUE(store.Open(path, error)) << error.toStdString();
        EXPECT_EQ(store.CountGames(), 2);
    }
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bump"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT version FROM schema_version ORDER BY version")));
        std::vector<int> versions;
        while (q.next()) {
            versions.push_back(q.value(0).toInt());
        }
        EXPECT_EQ(versions, (std::vector<int>{1, 2, 3, 4}));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (99)")));
        q.clear();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("bump"));
    }
    Store store;
    QString error;
    EXPECT_FALSE(store.Open(path, error));
    EXPECT_TRUE(error.contains(QStringLiteral("newer"))) << error.toStdString();
}

TEST(Schema, AnAddressWithAPasswordOrWithoutADatabaseIsRefused) {
    for (const char* where : {"postgresql://me:secret@127.0.0.1:5432/redten",
                              "postgresql://me@127.0.0.1:5432/", "postgresql://me@/redten"}) {
        Store store;
        QString error;
        EXPECT_FALSE(store.Open(QString::fromLatin1(where), error)) << where;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(PgStore, RoomsStartingTogetherMigrateOnceAndShareNumbersGamesAndTotals) {
    const QString uri = SharedCluster().NewDatabase();
    ASSERT_FALSE(uri.isEmpty());
    constexpr int kRooms = 4;
    constexpr int kGamesEach = 25;
    std::atomic<int> opened = 0;
    std::vector<std::thread> rooms;
    std::vector<std::vector<std::int32_t>> numbers(kRooms);
    std::vector<std::vector<std::int64_t>> ids(kRooms);
    for (int r = 0; r < kRooms; ++r) {
        rooms.emplace_back([&, r] {
            Store store;
            QString error;
            if (!store.Open(uri, error)) {
                ADD_FAILURE() << error.toStdString();
                return;
            }
            ++opened;
            for (int i = 0; i < 10; ++i) {
                numbers[r].push_back(
                    store.LoadOrCreate("人" + std::to_string(r) + "-" + std::to_string(i), false)
                        ->userId);
            }
            // Everyone plays everyone's shared computer players at once.
            for (const char* bot : {"电脑甲", "电脑乙"}) {
                ASSERT_TRUE(store.LoadOrCreate(bot, true));
            }
            for (int g = 0; g < kGamesEach; ++g) {
                ids[r].push_back(store.SaveGame(
                    GameOf({"电脑甲", "电脑乙", "人" + std::to_string(r) + "-0", "电脑丙"}, g)));
            }
        });
    }
    for (auto& t : rooms) {
        t.join();
    }
    ASSERT_EQ(opened, kRooms);
    Store store;
    QString error;
    ASSERT_TRUE(store.Open(uri, error)) << error.toStdString();
    std::set<std::int64_t> all;
    std::set<std::int32_t> users;
    for (int r = 0; r < kRooms; ++r) {
        all.insert(ids[r].begin(), ids[r].end());
        users.insert(numbers[r].begin(), numbers[r].end());
    }
    EXPECT_FALSE(all.count(0));
    EXPECT_EQ(all.size(), std::size_t{kRooms * kGamesEach});
    EXPECT_EQ(users.size(), std::size_t{kRooms * 10});
    EXPECT_EQ(store.CountGames(), kRooms * kGamesEach);
    // Seat 0 wins the even games: the totals are every room's games added.
    const auto jia = store.LoadOrCreate("电脑甲", true);
    EXPECT_EQ(jia->games, kRooms * kGamesEach);
    EXPECT_EQ(jia->points, kRooms * ((kGamesEach + 1) / 2 - kGamesEach / 2) * 10);
    EXPECT_EQ(jia->wins + jia->losses, kRooms * kGamesEach);
}

TEST(PgStore, ANameIsHeldByOneRoomUntilItsLeaseRunsOutOrItLetsGo) {
    const QString uri = SharedCluster().NewDatabase();
    ASSERT_FALSE(uri.isEmpty());
    Store a, b;
    QString error;
    ASSERT_TRUE(a.Open(uri, error)) << error.toStdString();
    ASSERT_TRUE(b.Open(uri, error)) << error.toStdString();
    EXPECT_EQ(a.ClaimName("张三", "A", 2), Store::Claim::Taken);
    EXPECT_EQ(a.ClaimName("张三", "A", 2), Store::Claim::Taken);  // its own, renewed
    EXPECT_EQ(b.ClaimName("张三", "B", 2), Store::Claim::HeldElsewhere);
    // A room's heartbeat keeps what it lists and gives back the rest.
    EXPECT_EQ(a.ClaimName("李四", "A", 2), Store::Claim::Taken);
    RoomEntry room{"A", "127.0.0.1:1", 1, 3, 100, 0};
    ASSERT_TRUE(a.Heartbeat(room, {"张三"}, 2));
    EXPECT_EQ(b.ClaimName("李四", "B", 2), Store::Claim::Taken);
    const auto live = b.LiveRooms(10);
    ASSERT_TRUE(live);
    ASSERT_EQ(live->size(), 1u);
    EXPECT_EQ((*live)[0].address, "127.0.0.1:1");
    EXPECT_EQ((*live)[0].waitingSeats, 3);
    // Not renewed: it runs out, and the room counts as gone.
    QThread::msleep(3200);
    EXPECT_EQ(b.ClaimName("张三", "B", 2), Store::Claim::Taken);
    EXPECT_TRUE(b.LiveRooms(2)->empty());
    ASSERT_TRUE(a.Heartbeat(room, {"张三"}, 2));
    EXPECT_EQ(a.ClaimOf("张三")->first, "B");  // a late heartbeat takes nothing back
    EXPECT_TRUE(b.Unregister("B"));
    EXPECT_FALSE(a.ClaimOf("张三"));
}

}  // namespace
}  // namespace redten::room
