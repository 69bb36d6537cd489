// The rules of single stages that the full run does not show: uncounted
// link offers, empty and cut names, lookups that fail, repairs that fail,
// a commit that fails, and the statement texts under -t.

#include <gtest/gtest.h>

#include "check/check_fixture.h"
#include "check/node_links.h"
#include "db/driver/syntax.h"

namespace {

// AddDualHomedNode gives node 20 two interfaces, each in a known subnet, but no nsmap row. Offer
// and PollTimesRepaired build the expected question lines for that node and for stage 8.
class CheckStagesTest : public CheckTest {
 protected:
  // A node with two interfaces, each in a known subnet.
  void AddDualHomedNode() {
    AddObject(20, "dual");
    AddObject(21, "eth0");
    AddObject(22, "eth1");
    // Node 20 has no nsmap row and is not a container member, so stage 1 finds it unlinked.
    AddNode(20, "10.1.1.1");
    db_->Exec(
        "INSERT INTO subnets (id,ip_addr) VALUES (2,'10.1.1.0');\n"
        "INSERT INTO subnets (id,ip_addr) VALUES (4,'10.2.0.0');\n"
        "INSERT INTO interfaces (id,node_id,ip_addr,ip_netmask) VALUES "
        "(21,20,'10.1.1.1','255.255.255.0');\n"
        "INSERT INTO interfaces (id,node_id,ip_addr,ip_netmask) VALUES "
        "(22,20,'10.2.2.1','255.255.0.0')");
  }
  // Stage 8 that repaired the poll times in the future and nothing else.
  static std::string PollTimesRepaired() {
    // StageWithQuestions repeats the open line after the question and ends it with FIXED.
    return StageWithQuestions(kStageTitles[7],
                              "\rFound DCIs with last poll timestamp in the "
                              "future. Correct? (Y/N) Y\n",
                              "FIXED ");
  }
  static std::string Offer(int subnet, const char* network, char answer) {
    // answer is the letter echoed after the question, in upper case.
    return "\rUnlinked node object 20 (\"dual\") can be linked to subnet " +
           std::to_string(subnet) + " (" + network + "). Link? (Y/N) " +
           answer + "\n";
  }
};

TEST_P(CheckStagesTest, DeclinedLinkOffersAreNotCounted) {
  AddDualHomedNode();
  // n declines subnet 2, y accepts subnet 4, and the last y commits. The declined offer adds
  // nothing to the count, so one error is found and one corrected.
  EXPECT_EQ(Check({}, "nyy", EXIT_REPAIRED),
            Stages({{1, StageWithQuestions(kStageTitles[0],
                                           Offer(2, "10.1.1.0", 'N') +
                                               Offer(4, "10.2.0.0", 'Y'),
                                           "FIXED ")}}) +
                "1 errors was found, 1 errors was corrected\n"
                "All errors in database was fixed\n"
                "Commit changes (Y/N) Y\n"
                "Committing changes...\n"
                "Changes was successfully committed to database\n"
                "Database check completed\n");
  // Only the accepted link is written.
  EXPECT_EQ(db_->Rows("SELECT subnet_id,node_id FROM nsmap"),
            (std::vector<std::vector<std::string>>{{"4", "20"}}));
}

TEST_P(CheckStagesTest, AllOffersAndTheDeletionDeclined) {
  AddDualHomedNode();
  // Once both offers are declined, the node is offered for deletion. That question counts as the
  // one error, and it is not corrected.
  EXPECT_EQ(
      Check({}, "nnn", EXIT_ERRORS_LEFT),
      Stages({{1, StageWithQuestions(
                      kStageTitles[0],
                      Offer(2, "10.1.1.0", 'N') + Offer(4, "10.2.0.0", 'N') +
                          "\rUnlinked node object 20 (\"dual\"). "
                          "Delete? (Y/N) N\n",
                      "ERROR ")}}) +
          "1 errors was found, 0 errors was corrected\n"
          "Database still contain errors\n"
          "Database check completed\n");
  // No link was made.
  EXPECT_EQ(Count("nsmap"), "0");
  // The node was not deleted.
  EXPECT_EQ(Count("nodes"), "1");
}

TEST_P(CheckStagesTest, ObjectsWithoutPropertiesAreStillTestedForLinks) {
  // Node 16 has no properties row and no link: it is offered both the row
  // and the deletion, with an empty name. Interface 50 has no row and its
  // node is deleted; service 17 has no row and a live node.
  AddNode(16, "0.0.0.0");
  AddObject(14, "gone", 1);
  AddNode(14, "0.0.0.0");
  AddObject(10, "core");
  AddNode(10, "0.0.0.0");
  db_->Exec(
      "INSERT INTO container_members (container_id,object_id) VALUES "
      "(5,10);\n"
      "INSERT INTO interfaces (id,node_id,ip_addr,ip_netmask) VALUES "
      "(50,14,'10.0.0.5','255.0.0.0');\n"
      "INSERT INTO network_services (id,node_id) VALUES (17,10)");
  // In order, the answers create and then delete node 16, decline creating interface 50 but delete
  // it, create service 17, fix 17's timestamp, and commit.
  std::string out = Check({},
                          "yy"
                          "ny"
                          "y"
                          "y"
                          "y",
                          EXIT_ERRORS_LEFT);
  // Stage 2 stays at ERROR because one of its answers was N, even though the deletion was done.
  // Node 16 raises no timestamp question in stage 6, since its deletion also removed the created
  // row.
  EXPECT_EQ(
      out,
      Stages({{1, StageWithQuestions(
                      kStageTitles[0],
                      "\rMissing node object 16 properties. Create? (Y/N) Y\n"
                      "\rUnlinked node object 16 (\"\"). Delete? (Y/N) Y\n",
                      "FIXED ")},
              {2, StageWithQuestions(kStageTitles[1],
                                     "\rMissing interface object 50 "
                                     "properties. Create? (Y/N) N\n"
                                     "\rUnlinked interface object 50 (\"\"). "
                                     "Delete? (Y/N) Y\n",
                                     "ERROR ")},
              {3, StageWithQuestions(kStageTitles[2],
                                     "\rMissing network service object 17 "
                                     "properties. Create? (Y/N) Y\n",
                                     "FIXED ")},
              {6, StageWithQuestions(kStageTitles[5],
                                     "\rObject 17 [lost_network service_17] "
                                     "has invalid timestamp. Correct? (Y/N) "
                                     "Y\n",
                                     "FIXED ")}}) +
          "6 errors was found, 5 errors was corrected\n"
          "Database still contain errors\n"
          "Commit changes (Y/N) Y\n"
          "Committing changes...\n"
          "Changes was successfully committed to database\n"
          "Database check completed\n");
  // Node 16 and the properties row made for it in the same run are both gone.
  EXPECT_EQ(Count("nodes WHERE id=16"), "0");
  EXPECT_EQ(Count("object_properties WHERE object_id=16"), "0");
  EXPECT_EQ(Count("interfaces"), "0");
  // The created name keeps the space of the kind "network service".
  EXPECT_EQ(db_->Scalar("SELECT name FROM object_properties WHERE "
                        "object_id=17"),
            "lost_network service_17");
}

TEST_P(CheckStagesTest, NamesAreCutTo63CharactersInLookups) {
  const std::string long_name(70, 'n');
  AddObject(20, long_name);
  AddNode(20, "0.0.0.0");
  AddObject(6, std::string(70, 'c'));
  // Cluster 8 has no properties row, so its name shows as <unknown>. Setting object 6's timestamp
  // to 0 brings the 70-character name into stage 6.
  db_->Exec(
      "INSERT INTO cluster_members (cluster_id,node_id) VALUES (6,98);\n"
      "INSERT INTO cluster_members (cluster_id,node_id) VALUES (8,97);\n"
      "UPDATE object_properties SET last_modified=0 WHERE object_id=6");
  // Empty input declines all four questions.
  std::string out = Check({}, "", EXIT_ERRORS_LEFT);
  // The stage 1 and stage 4 questions cut the names to 63 characters, while stage 6 prints the
  // full 70.
  EXPECT_EQ(
      out,
      Stages({{1, StageWithQuestions(kStageTitles[0],
                                     "\rUnlinked node object 20 (\"" +
                                         std::string(63, 'n') +
                                         "\"). Delete? (Y/N) N\n",
                                     "ERROR ")},
              {4, StageWithQuestions(
                      kStageTitles[3],
                      "\rCluster object " + std::string(63, 'c') +
                          " [6] refers to non-existing node 98. "
                          "Dereference? (Y/N) N\n"
                          "\rCluster object <unknown> [8] refers to "
                          "non-existing node 97. Dereference? (Y/N) N\n",
                      "ERROR ")},
              {6, StageWithQuestions(kStageTitles[5],
                                     "\rObject 6 [" + std::string(70, 'c') +
                                         "] has invalid timestamp. Correct? "
                                         "(Y/N) N\n",
                                     "ERROR ")}}) +
          "4 errors was found, 0 errors was corrected\n"
          "Database still contain errors\n"
          "Database check completed\n");
}

TEST_P(CheckStagesTest, PolicyIdsAreSignedInSqlAndHexInQuestions) {
  // Event codes are written as signed integers in the SQL but shown as 8-digit hex in the
  // questions: -2147483639 appears as 0x80000009 and 17 as 0x00000011.
  db_->Exec(
      "INSERT INTO policy_event_list (rule_id,event_code) VALUES "
      "(1,-2147483639);\n"
      "INSERT INTO policy_event_list (rule_id,event_code) VALUES (1,17);\n"
      "INSERT INTO policy_action_list (rule_id,action_id) VALUES (1,5);\n"
      "INSERT INTO policy_action_list (rule_id,action_id) VALUES (2,5);\n"
      "INSERT INTO policy_action_list (rule_id,action_id) VALUES (3,5)");
  // -t traces each statement after ">>> ", and -f answers every question Y.
  std::string out = Check({"-t", "-f"}, "", EXIT_REPAIRED);
  // The 5 errors are the two events plus action 5 in each of three rules.
  for (const char* expected : {
           ">>> SELECT id FROM event_groups WHERE id=-2147483639\n"
           "\rInvalid event group ID 0x80000009 used. Correct? (Y/N) Y\n"
           ">>> DELETE FROM policy_event_list WHERE event_code=-2147483639\n",
           ">>> SELECT event_code FROM event_cfg WHERE event_code=17\n"
           "\rInvalid event ID 0x00000011 used. Correct? (Y/N) Y\n"
           ">>> DELETE FROM policy_event_list WHERE event_code=17\n",
           "5 errors was found, 5 errors was corrected\n",
       }) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected << out;
  }
  // The same missing action in three rules: three questions, three
  // deletions that all succeed, the later two removing nothing.
  const std::string action =
      ">>> SELECT action_id FROM actions WHERE action_id=5\n"
      "\rInvalid action ID 5 used. Correct? (Y/N) Y\n"
      ">>> DELETE FROM policy_action_list WHERE action_id=5\n";
  // Stage 7 starts by reading the source list, which is empty here, so it asks nothing.
  EXPECT_NE(out.find(StageOpen(kStageTitles[6]) +
                     ">>> SELECT object_id FROM policy_source_list\n"),
            std::string::npos);
  EXPECT_NE(
      out.find(action + action + action + StageLine(kStageTitles[6], "FIXED ")),
      std::string::npos)
      << out;
  // Both event rows are gone.
  EXPECT_EQ(Count("policy_event_list"), "0");
  // All three action rows are gone.
  EXPECT_EQ(Count("policy_action_list"), "0");
}

TEST_P(CheckStagesTest, FailedSelectsAreReportedAndTheRunGoesOn) {
  // The first select of stage 4 fails, which leaves that stage unchecked;
  // a repair after it still commits, but the database is not called fully
  // repaired.
  db_->Exec("DROP TABLE cluster_members");
  // A poll time dated 2147480000 gives stage 8 one repair to commit.
  db_->Exec(
      "INSERT INTO raw_dci_values (item_id,last_poll_time) VALUES "
      "(1,2147480000)");
  // The failed lookups make the run one that failed part-way.
  std::string out = MaskErrors(Check({"-f"}, "", EXIT_FAILED));
  // Stage 4 prints the failed statement and ERROR without asking anything. The count of failed
  // statements comes before the error summary, and "may still contain errors" replaces the fully
  // fixed line.
  EXPECT_EQ(out,
            Stages({{4, StageOpen(kStageTitles[3]) +
                            "SQL query failed (E):\n"
                            "SELECT cluster_id,node_id FROM cluster_members\n" +
                            StageLine(kStageTitles[3], "ERROR ")},
                    {8, PollTimesRepaired()}}) +
                "1 statements failed, the check is incomplete\n"
                "1 errors was found, 1 errors was corrected\n"
                "Database may still contain errors\n"
                "Commit changes (Y/N) Y\n"
                "Committing changes...\n"
                "Changes was successfully committed to database\n"
                "Database check completed\n");
  // The poll time repair was committed despite the earlier failure.
  EXPECT_EQ(Count("raw_dci_values WHERE last_poll_time=2147480000"), "0");
}

TEST_P(CheckStagesTest, AnUnreadableNodeTableIsNoCleanDatabase) {
  // Node 31's table exists but cannot be read as the check reads it; node
  // 32's holds data in the future. Without the repair the run has nothing
  // to commit and must still not call the database clean.
  AddObject(31, "unreadable");
  AddObject(32, "future");
  // idata_31 has no idata_timestamp column, so stage 8's count on it fails. Both nodes are
  // container members, so stage 1 asks nothing about them.
  db_->Exec(
      "INSERT INTO nodes (id,primary_ip) VALUES (31,'0.0.0.0');\n"
      "CREATE TABLE idata_31 (item_id integer not null);\n"
      "INSERT INTO container_members (container_id,object_id) VALUES "
      "(5,31);\n"
      "INSERT INTO container_members (container_id,object_id) VALUES (5,32)");
  AddNode(32, "0.0.0.0");
  db_->Exec(
      "INSERT INTO idata_32 (item_id,idata_timestamp,idata_value) VALUES "
      "(1,2147480000,'x')");
  // The first pass declines with n. The second accepts with y and commits with y. The failure
  // leaves stage 8 at ERROR both times.
  for (bool repair : {false, true}) {
    SCOPED_TRACE(repair ? "repaired" : "declined");
    std::string out = MaskErrors(Check({}, repair ? "yy" : "n", EXIT_FAILED));
    // The check's current time is read back from the quoted failed statement as the 10 characters
    // after "idata_timestamp>".
    std::string now = out.substr(out.find("idata_timestamp>") + 16, 10);
    std::string stage =
        StageOpen(kStageTitles[7]) +
        "SQL query failed (E):\n"
        "SELECT count(*) FROM idata_31 WHERE idata_timestamp>" +
        now +
        "\n"
        "\rFound collected data for node [32] with timestamp in the future. "
        "Correct? (Y/N) " +
        (repair ? "Y" : "N") + "\n" + StageLine(kStageTitles[7], "ERROR ");
    EXPECT_EQ(out, Stages({{8, stage}}) +
                       "1 statements failed, the check is incomplete\n"
                       "1 errors was found, " +
                       (repair ? "1 errors was corrected\n"
                                 "Database may still contain errors\n"
                                 "Commit changes (Y/N) Y\n"
                                 "Committing changes...\n"
                                 "Changes was successfully committed to "
                                 "database\n"
                               : "0 errors was corrected\n"
                                 "Database still contain errors\n") +
                       "Database check completed\n");
    // The repair deletes idata_32's one future row.
    EXPECT_EQ(Count("idata_32"), repair ? "0" : "1");
  }
  // Alone, the failure still keeps the clean words away.
  std::string out = MaskErrors(Check({}, "", EXIT_FAILED));
  EXPECT_EQ(out.find("Database doesn't contain any errors"), std::string::npos)
      << out;
  EXPECT_NE(out.find(StageLine(kStageTitles[7], "ERROR ") +
                     "1 statements failed, the check is incomplete\n"
                     "Database check completed\n"),
            std::string::npos)
      << out;
}

TEST_P(CheckStagesTest, AMissingNodeTableThatCannotBeMadeIsAFailedRepair) {
  // Node 30 has no per-node table, and metadata has no usable format to
  // make it: none at all, or one with a conversion the tool does not fill.
  // The question is asked, the repair fails with its reason, and the run
  // has failed part-way.
  AddObject(30, "nodata");
  // Node 30 is inserted directly rather than through AddNode, so it has no idata_30 table. Its
  // container membership keeps stage 1 silent.
  db_->Exec(
      "INSERT INTO nodes (id,primary_ip) VALUES (30,'0.0.0.0');\n"
      "INSERT INTO container_members (container_id,object_id) VALUES "
      "(5,30)");
  const std::string invalid =
      "CREATE TABLE idata_%d (item_id integer, name varchar(%s))";
  const struct {
    std::string format;  // empty for no row
    std::string reason;
  } cases[] = {
      {"",
       "ERROR: unable to determine correct query for idata tables "
       "creation\n"},
      {invalid, "ERROR: IDataTableCreationCommand \"" + invalid +
                    "\" is not a valid statement format\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    // Each case starts with no format row.
    db_->Exec(
        "DELETE FROM metadata WHERE var_name='IDataTableCreationCommand'");
    if (!c.format.empty()) {
      db_->Exec(
          "INSERT INTO metadata (var_name,var_value) VALUES "
          "('IDataTableCreationCommand','" +
          c.format + "')");
    }
    // Run is called directly instead of Check, so the whole output, banner included, and the exit
    // code are compared separately.
    RunResult r = Run({"-f", "check"});
    // The question is still answered Y under -f. The failed creation counts as a failed statement
    // and leaves 0 corrected.
    EXPECT_EQ(
        r.out,
        Banner() +
            Stages({{8, StageWithQuestions(kStageTitles[7],
                                           "\rMissing collected data table "
                                           "idata_30 for node [30]. Create? "
                                           "(Y/N) Y\n" +
                                               c.reason,
                                           "ERROR ")}}) +
            "1 statements failed, the check is incomplete\n"
            "1 errors was found, 0 errors was corrected\n"
            "Database still contain errors\n"
            "Database check completed\n");
    EXPECT_EQ(r.exit_code, EXIT_FAILED);
  }
}

TEST_P(CheckStagesTest, RepairsOfCollectedDataRunOnceBelowTheLockBudget) {
  // The statements of stage 8 under -t, whole: one lookup and one repair
  // per node, in the check's transaction, and nothing after the commit.
  for (int id : {40, 41}) {
    AddObject(id, "n" + std::to_string(id));
    AddNode(id, "0.0.0.0");
    db_->Exec(
        "INSERT INTO container_members (container_id,object_id) "
        "VALUES (5," +
        std::to_string(id) +
        ");\n"
        "INSERT INTO idata_" +
        std::to_string(id) +
        " (item_id,idata_timestamp,idata_value) VALUES "
        "(1,2147480000,'x'),(2,1700000000,'y')");
  }
  std::string out = Check({"-t", "-f"}, "", EXIT_REPAIRED);
  size_t at = out.find(StageOpen(kStageTitles[7]));
  ASSERT_NE(at, std::string::npos) << out;
  // now is the 10-digit time the check compares against, read from the first trace after stage 8
  // opens.
  std::string now = out.substr(out.find("idata_timestamp>", at) + 16, 10);
  std::string expected =
      StageOpen(kStageTitles[7]) + ">>> SELECT id FROM nodes\n";
  for (const char* id : {"40", "41"}) {
    expected += std::string(">>> SELECT count(*) FROM idata_") + id +
                " WHERE idata_timestamp>" + now +
                "\n"
                "\rFound collected data for node [" +
                id +
                "] with timestamp in the future. Correct? (Y/N) Y\n"
                ">>> DELETE FROM idata_" +
                id + " WHERE idata_timestamp>" + now + "\n";
  }
  // The raw_dci_values count finds nothing, so no question follows it. The summary and the commit
  // lines then close the output with no further traced statements.
  expected += ">>> SELECT count(*) FROM raw_dci_values WHERE last_poll_time>" +
              now + "\n" + StageLine(kStageTitles[7], "FIXED ") +
              "2 errors was found, 2 errors was corrected\n"
              "All errors in database was fixed\n"
              "Commit changes (Y/N) Y\n"
              "Committing changes...\n"
              "Changes was successfully committed to database\n"
              "Database check completed\n";
  EXPECT_EQ(out.substr(at), expected);
  // Only the past row remains in each node table.
  EXPECT_EQ(Count("idata_40"), "1");
  EXPECT_EQ(Count("idata_41"), "1");
}

TEST_P(CheckStagesTest, FailedRepairLeavesTheStageAtError) {
  // Without table acl the node deletion fails half way: the node row and
  // its properties row are deleted, the issue stays uncorrected and the
  // failed statement is counted, and what succeeded is committed with the
  // rest.
  db_->Exec("DROP TABLE acl");
  AddObject(13, "old");
  AddNode(13, "0.0.0.0");
  db_->Exec(
      "INSERT INTO raw_dci_values (item_id,last_poll_time) VALUES "
      "(1,2147480000)");
  std::string out = MaskErrors(Check({"-f"}, "", EXIT_FAILED));
  // The failed statement is printed right after the Y answer. Stage 1 ends at ERROR while stage 8
  // is still FIXED.
  EXPECT_EQ(out, Stages({{1, StageWithQuestions(
                                 kStageTitles[0],
                                 "\rUnlinked node object 13 (\"old\"). Delete? "
                                 "(Y/N) Y\n"
                                 "SQL query failed (E):\n"
                                 "DELETE FROM acl WHERE object_id=13\n",
                                 "ERROR ")},
                         {8, PollTimesRepaired()}}) +
                     "1 statements failed, the check is incomplete\n"
                     "2 errors was found, 1 errors was corrected\n"
                     "Database still contain errors\n"
                     "Commit changes (Y/N) Y\n"
                     "Committing changes...\n"
                     "Changes was successfully committed to database\n"
                     "Database check completed\n");
  // The deletions of the node row and the properties row, made before the acl failure, were
  // committed.
  EXPECT_EQ(Count("nodes"), "0");
  EXPECT_EQ(Count("object_properties"), "0");
  EXPECT_EQ(Count("raw_dci_values WHERE last_poll_time=2147480000"), "0");
}

TEST_P(CheckStagesTest, ALargeNetworkHasItsLinksReadAtOnce) {
  // Enough linked nodes to reach the size from which stage 1 reads all
  // links at once: the same questions as below that size, for a deleted
  // node (none), a container member (none), an unlinked node without an
  // address and a node that can be linked, but no lookup per node.
  AddObject(14, "gone", 1);
  AddNode(14, "0.0.0.0");
  AddObject(15, "member");
  AddNode(15, "0.0.0.0");
  AddObject(16, "lonely");
  AddNode(16, "0.0.0.0");
  AddDualHomedNode();
  db_->Exec(
      "INSERT INTO container_members (container_id,object_id) VALUES "
      "(5,15)");
  // Each filler node has properties, an address in 10.1.1.x, an nsmap link to subnet 2 and its own
  // idata table, so none of them raises a question.
  std::string fill;
  for (int id = 1000; id < 1000 + kNodesForLinkSets; id++) {
    std::string n = std::to_string(id);
    fill +=
        "INSERT INTO object_properties (object_id,name,status,is_deleted,"
        "last_modified,inherit_access_rights,comments) VALUES (" +
        n + ",'n" + n + "',0,0,1700000000,1,'#00');\n" +
        "INSERT INTO nodes (id,primary_ip) VALUES (" + n + ",'10.1.1.9');\n" +
        "INSERT INTO nsmap (subnet_id,node_id) VALUES (2," + n + ");\n" +
        "CREATE TABLE idata_" + n +
        " (item_id integer not null, idata_timestamp integer not null, "
        "idata_value varchar(255));\n";
  }
  // Removes the ";\n" after the last statement of the batch.
  fill.resize(fill.size() - 2);
  db_->Exec(fill);

  std::string traced = Check({"-t"}, "", EXIT_ERRORS_LEFT);
  // No per-node nsmap or container_members lookup is traced. Each table is read once, right after
  // the node list.
  EXPECT_EQ(traced.find("FROM nsmap WHERE"), std::string::npos) << traced;
  EXPECT_EQ(traced.find("FROM container_members WHERE"), std::string::npos);
  EXPECT_NE(traced.find(">>> SELECT id,primary_ip FROM nodes\n"
                        ">>> SELECT node_id FROM nsmap\n"
                        ">>> SELECT object_id FROM container_members\n"),
            std::string::npos)
      << traced;
  // The 4 extra nodes are 14, 15, 16 and 20.
  EXPECT_EQ(Count("nodes"), std::to_string(4 + kNodesForLinkSets));

  // The keys delete node 16, decline subnet 2, accept subnet 4, and commit. Node 16's deletion
  // question comes before node 20's offers.
  EXPECT_EQ(
      Check({}, "ynyy", EXIT_REPAIRED),
      Stages({{1, StageWithQuestions(
                      kStageTitles[0],
                      "\rUnlinked node object 16 (\"lonely\"). Delete? "
                      "(Y/N) Y\n" +
                          Offer(2, "10.1.1.0", 'N') + Offer(4, "10.2.0.0", 'Y'),
                      "FIXED ")}}) +
          "2 errors was found, 2 errors was corrected\n"
          "All errors in database was fixed\n"
          "Commit changes (Y/N) Y\n"
          "Committing changes...\n"
          "Changes was successfully committed to database\n"
          "Database check completed\n");
  EXPECT_EQ(Count("nodes WHERE id=16"), "0");
  EXPECT_EQ(Count("nsmap WHERE node_id=20 AND subnet_id=4"), "1");
}

TEST_P(CheckStagesTest, AFailedCommitSaysSo) {
  // The deferred foreign key used below is created with PostgreSQL syntax.
  if (syntax() != SYNTAX_POSTGRESQL) {
    GTEST_SKIP() << "needs a constraint checked at commit";
  }
  // Deleting node 13 breaks a foreign key that is only checked at commit.
  AddObject(13, "old");
  AddNode(13, "0.0.0.0");
  // DEFERRABLE INITIALLY DEFERRED postpones the key check until commit, so the delete of node 13
  // goes through and the commit fails.
  db_->Exec(
      "CREATE TABLE node_refs (node_id integer not null REFERENCES nodes (id) "
      "DEFERRABLE INITIALLY DEFERRED);\n"
      "INSERT INTO node_refs (node_id) VALUES (13)");
  std::string out = Check({"-f"}, "", EXIT_FAILED);
  // The database's own text, as libpq and psqlODBC give it.
  const std::string text =
      GetParam().name == "pgsql"
          ? "ERROR:  update or delete on table \"nodes\" violates foreign key "
            "constraint \"node_refs_node_id_fkey\" on table \"node_refs\"\n"
            "DETAIL:  Key (id)=(13) is still referenced from table "
            "\"node_refs\"."
          : "[23503] ERROR: update or delete on table \"nodes\" violates "
            "foreign key constraint \"node_refs_node_id_fkey\" on table "
            "\"node_refs\"\nDETAIL: Key (id)=(13) is still referenced from "
            "table \"node_refs\".";
  const std::string tail =
      "Commit changes (Y/N) Y\n"
      "Committing changes...\n"
      "ERROR: cannot commit changes, the database was not changed\n" +
      text + "\nDatabase check aborted\n";
  // Only the tail is compared. The ASSERT stops the test before substr can be called on an output
  // shorter than the tail.
  ASSERT_GE(out.size(), tail.size()) << out;
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail) << out;
  // The failed commit leaves node 13 and its properties row in place.
  EXPECT_EQ(Count("nodes"), "1");
  EXPECT_EQ(Count("object_properties"), "1");
}

INSTANTIATE_BACKEND_SUITE(CheckStagesTest);

}  // namespace
