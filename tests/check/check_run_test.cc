// "check" end to end on a small network with one fault of every kind: the
// questions of all eight stages with their exact texts, the effect of yes
// and of no, the counters, the outcome words, the summary and the one
// transaction, on every backend.

#include <gtest/gtest.h>

#include "check/check_fixture.h"

namespace {

// SetUp builds one small network with a fault behind every question. Expected rebuilds the whole
// output from a string of answers, and ExpectUnrepaired checks that every fault is still present.
class CheckRunTest : public CheckTest {
 protected:
  void SetUp() override {
    CheckTest::SetUp();
    if (HasFatalFailure()) return;
    // Node 10 is healthy; 11 lacks its properties row; 12 can be linked
    // through its second interface; 13 has no address and no link; 14 is
    // deleted and 15 a container member, neither is a fault.
    AddObject(3, "192.168.5.0");
    // Object 6 is the cluster and 7 the template. Object 8 has last_modified 0, which stage 6
    // reports as an invalid timestamp.
    AddObject(6, "db-cluster");
    AddObject(7, "Linux");
    AddObject(8, "Stale", 0, 0);
    AddObject(10, "core");
    AddObject(12, "printer");
    AddObject(13, "old");
    AddObject(14, "gone", 1);
    AddObject(15, "member");
    AddObject(30, "eth0");
    AddObject(31, "eth1");
    AddObject(33, "eth9");
    AddObject(40, "SMTP");
    AddNode(10, "10.0.0.1");
    AddNode(11, "10.0.0.2");
    AddNode(12, "192.168.5.40");
    AddNode(13, "0.0.0.0");
    AddNode(14, "0.0.0.0");
    AddNode(15, "0.0.0.0");
    // Interface 32 has no properties row, and interface 33 belongs to the missing node 99. Cluster
    // 6 and template 7 each name one missing node (98 and 97). Rule 1 names object 999, event
    // 4100, event group -2147483639 and action 9, none of which exist. idata_10 and raw_dci_values
    // each hold one row dated 2147480000.
    db_->Exec(
        "INSERT INTO subnets (id,ip_addr) VALUES (1,'10.0.0.0');\n"
        "INSERT INTO subnets (id,ip_addr) VALUES (3,'192.168.5.0');\n"
        "INSERT INTO nsmap (subnet_id,node_id) VALUES (1,10);\n"
        "INSERT INTO nsmap (subnet_id,node_id) VALUES (1,11);\n"
        "INSERT INTO container_members (container_id,object_id) VALUES "
        "(5,15);\n"
        "INSERT INTO acl (object_id,user_id,access_rights) VALUES (13,0,1);\n"
        "INSERT INTO interfaces (id,node_id,ip_addr,ip_netmask) VALUES "
        "(30,12,'10.9.9.5','255.255.255.0');\n"
        "INSERT INTO interfaces (id,node_id,ip_addr,ip_netmask) VALUES "
        "(31,12,'192.168.5.40','255.255.255.0');\n"
        "INSERT INTO interfaces (id,node_id,ip_addr,ip_netmask) VALUES "
        "(32,10,'10.0.0.1','255.255.255.0');\n"
        "INSERT INTO interfaces (id,node_id,ip_addr,ip_netmask) VALUES "
        "(33,99,'10.0.0.9','255.255.255.0');\n"
        "INSERT INTO network_services (id,node_id) VALUES (40,14);\n"
        "INSERT INTO cluster_members (cluster_id,node_id) VALUES (6,10);\n"
        "INSERT INTO cluster_members (cluster_id,node_id) VALUES (6,98);\n"
        "INSERT INTO dct_node_map (template_id,node_id) VALUES (7,97);\n"
        "INSERT INTO dct_node_map (template_id,node_id) VALUES (7,10);\n"
        "INSERT INTO event_cfg (event_code) VALUES (1);\n"
        "INSERT INTO event_groups (id) VALUES (-2147483647);\n"
        "INSERT INTO actions (action_id) VALUES (1);\n"
        "INSERT INTO policy_source_list (rule_id,object_id) VALUES (1,10);\n"
        "INSERT INTO policy_source_list (rule_id,object_id) VALUES (1,999);\n"
        "INSERT INTO policy_event_list (rule_id,event_code) VALUES (1,1);\n"
        "INSERT INTO policy_event_list (rule_id,event_code) VALUES "
        "(1,4100);\n"
        "INSERT INTO policy_event_list (rule_id,event_code) VALUES "
        "(1,-2147483647);\n"
        "INSERT INTO policy_event_list (rule_id,event_code) VALUES "
        "(1,-2147483639);\n"
        "INSERT INTO policy_action_list (rule_id,action_id) VALUES (1,1);\n"
        "INSERT INTO policy_action_list (rule_id,action_id) VALUES (1,9);\n"
        "INSERT INTO idata_10 (item_id,idata_timestamp,idata_value) VALUES "
        "(1,1700000000,'past');\n"
        "INSERT INTO idata_10 (item_id,idata_timestamp,idata_value) VALUES "
        "(1,2147480000,'future');\n"
        "INSERT INTO raw_dci_values (item_id,last_poll_time) VALUES "
        "(1,1700000000);\n"
        "INSERT INTO raw_dci_values (item_id,last_poll_time) VALUES "
        "(2,2147480000)");
  }

  // The output of a run over the fixture, with the answer to each of the
  // 17 counted questions taken from answers ("Y" or "N"; the declined
  // link offer of node 12 is followed by its deletion question).
  std::string Expected(const std::string& answers, const std::string& tail) {
    // next indexes answers and advances once per call to q, so the calls to q must follow the
    // order of the questions in the output.
    size_t next = 0;
    auto q = [&](const std::string& text) {
      // Each question starts with a carriage return and ends with the echoed answer letter.
      return "\r" + text + " (Y/N) " + answers.substr(next++, 1) + "\n";
    };
    auto word = [&](size_t from, size_t count) {
      // A stage reads FIXED only when all of its counted answers are Y. For example, word(0, 3)
      // over "YNY" gives ERROR.
      return answers.substr(from, count) == std::string(count, 'Y') ? "FIXED "
                                                                    : "ERROR ";
    };
    std::string s1 = q("Missing node object 11 properties. Create?");
    std::string link =
        q("Unlinked node object 12 (\"printer\") can be linked to subnet 3 "
          "(192.168.5.0). Link?");
    // After a declined link offer comes a deletion question whose N is not taken from answers, so
    // next does not advance for it.
    if (answers[1] == 'N') {
      link += "\rUnlinked node object 12 (\"printer\"). Delete? (Y/N) N\n";
    }
    s1 += link + q("Unlinked node object 13 (\"old\"). Delete?");
    std::string s2 = q("Missing interface object 32 properties. Create?");
    s2 += q("Unlinked interface object 33 (\"eth9\"). Delete?");
    std::string s3 =
        q("Unlinked network service object 40 (\"SMTP\"). Delete?");
    std::string s4 =
        q("Cluster object db-cluster [6] refers to non-existing node 98. "
          "Dereference?");
    std::string s5 =
        q("Template 7 [Linux] mapped to non-existent node 97. Correct?");
    std::string s6 = q("Object 8 [Stale] has invalid timestamp. Correct?");
    // A yes to creating properties for node 11 (answers[0]) or interface 32 (answers[3]) adds a
    // row whose timestamp stage 6 then questions. Stage 6 therefore asks one to three questions.
    if (answers[0] == 'Y') {
      s6 += q("Object 11 [lost_node_11] has invalid timestamp. Correct?");
    }
    if (answers[3] == 'Y') {
      s6 += q("Object 32 [lost_interface_32] has invalid timestamp. Correct?");
    }
    size_t s7_from = next;
    std::string s7 = q("Invalid object ID 999 used. Correct?");
    s7 += q("Invalid event ID 0x00001004 used. Correct?");
    s7 += q("Invalid event group ID 0x80000009 used. Correct?");
    s7 += q("Invalid action ID 9 used. Correct?");
    std::string s8 =
        q("Found collected data for node [10] with timestamp in the future. "
          "Correct?");
    s8 += q("Found DCIs with last poll timestamp in the future. Correct?");
    // Stages 1 to 5 take eight answers, so stage 6 has s7_from - 8 of them. With all Y, s7_from is
    // 11, giving 3 and 17 questions in all. With all N it is 9, giving 15 in all.
    size_t s6_count = s7_from - 8;
    return "Checking database:\n" +
           StageWithQuestions(kStageTitles[0], s1, word(0, 3)) +
           StageWithQuestions(kStageTitles[1], s2, word(3, 2)) +
           StageWithQuestions(kStageTitles[2], s3, word(5, 1)) +
           StageWithQuestions(kStageTitles[3], s4, word(6, 1)) +
           StageWithQuestions(kStageTitles[4], s5, word(7, 1)) +
           StageWithQuestions(kStageTitles[5], s6, word(8, s6_count)) +
           StageWithQuestions(kStageTitles[6], s7, word(s7_from, 4)) +
           StageWithQuestions(kStageTitles[7], s8, word(s7_from + 4, 2)) + tail;
  }

  // Whether the fixture's faults are all still there.
  void ExpectUnrepaired() {
    // A yes to either properties question would have created one of these rows.
    EXPECT_EQ(Count("object_properties WHERE object_id IN (11,32)"), "0");
    EXPECT_EQ(Count("nsmap WHERE node_id=12"), "0");
    EXPECT_EQ(Count("nodes WHERE id=13"), "1");
    EXPECT_EQ(Count("acl WHERE object_id=13"), "1");
    EXPECT_EQ(Count("interfaces WHERE id=33"), "1");
    EXPECT_EQ(Count("network_services"), "1");
    EXPECT_EQ(Count("cluster_members"), "2");
    EXPECT_EQ(Count("dct_node_map"), "2");
    // Object 8 is the only row with last_modified 0.
    EXPECT_EQ(Count("object_properties WHERE last_modified=0"), "1");
    EXPECT_EQ(Count("policy_source_list"), "2");
    EXPECT_EQ(Count("policy_event_list"), "4");
    EXPECT_EQ(Count("policy_action_list"), "2");
    EXPECT_EQ(Count("idata_10"), "2");
    // Of the two raw_dci_values rows, only the one dated 2147480000 is later than 1700000000.
    EXPECT_EQ(Count("raw_dci_values WHERE last_poll_time>1700000000"), "1");
  }
};

TEST_P(CheckRunTest, ForcedRunRepairsEverythingAndCommits) {
  // -f answers every question Y, the commit included, and the run ends with EXIT_REPAIRED.
  std::string out = Check({"-f"}, "", EXIT_REPAIRED);
  EXPECT_EQ(out, Expected(std::string(17, 'Y'),
                          "17 errors was found, 17 errors was corrected\n"
                          "All errors in database was fixed\n"
                          "Commit changes (Y/N) Y\n"
                          "Committing changes...\n"
                          "Changes was successfully committed to database\n"
                          "Database check completed\n"));

  // Created properties rows are named lost_<kind>_<id>, with status 5, not deleted, inheriting
  // rights, and thresholds 00000000.
  EXPECT_EQ(db_->Rows("SELECT name,status,is_deleted,inherit_access_rights,"
                      "status_thresholds FROM object_properties WHERE "
                      "object_id IN (11,32) ORDER BY object_id"),
            (std::vector<std::vector<std::string>>{
                {"lost_node_11", "5", "0", "1", "00000000"},
                {"lost_interface_32", "5", "0", "1", "00000000"}}));
  EXPECT_EQ(Count("object_properties WHERE last_modified=0"), "0");
  EXPECT_EQ(db_->Scalar("SELECT subnet_id FROM nsmap WHERE node_id=12"), "3");
  EXPECT_EQ(Count("nodes WHERE id=13"), "0");
  EXPECT_EQ(Count("acl WHERE object_id=13"), "0");
  // Deleting node 13, interface 33 and service 40 also removes their properties rows, and node
  // 13's acl row goes with them.
  EXPECT_EQ(Count("object_properties WHERE object_id IN (13,33,40)"), "0");
  // Of the four interfaces, only 33, whose node 99 does not exist, is deleted.
  EXPECT_EQ(Count("interfaces"), "3");
  EXPECT_EQ(Count("network_services"), "0");
  EXPECT_EQ(db_->Scalar("SELECT node_id FROM cluster_members"), "10");
  EXPECT_EQ(db_->Scalar("SELECT node_id FROM dct_node_map"), "10");
  EXPECT_EQ(db_->Scalar("SELECT object_id FROM policy_source_list"), "10");
  // Events 4100 and -2147483639 are removed. Events 1 and -2147483647 exist in event_cfg and
  // event_groups, so they stay.
  EXPECT_EQ(Count("policy_event_list"), "2");
  EXPECT_EQ(db_->Scalar("SELECT action_id FROM policy_action_list"), "1");
  // Only the row dated 2147480000 is deleted from idata_10.
  EXPECT_EQ(db_->Scalar("SELECT idata_value FROM idata_10"), "past");
  // The future poll time is set back to the check's "now", not deleted.
  EXPECT_EQ(Count("raw_dci_values WHERE last_poll_time>1700000000 AND "
                  "last_poll_time<2147480000"),
            "1");

  // Everything was committed: a second run finds nothing.
  EXPECT_EQ(Check({}), "Checking database:\n" + AllStagesPassed() +
                           "Database doesn't contain any errors\n"
                           "Database check completed\n");
}

TEST_P(CheckRunTest, EndOfInputAnswersNoAndChangesNothing) {
  // Empty input answers N throughout. Only 15 errors are found, because stage 6's two extra
  // timestamp questions come only after properties rows are created. With nothing corrected, no
  // commit question is asked.
  std::string out = Check({}, "", EXIT_ERRORS_LEFT);
  EXPECT_EQ(out, Expected(std::string(17, 'N'),
                          "15 errors was found, 0 errors was corrected\n"
                          "Database still contain errors\n"
                          "Database check completed\n"));
  ExpectUnrepaired();
}

TEST_P(CheckRunTest, DeclinedCommitUndoesRepairsButNotTheForcedUnlock) {
  SetConfig("DBLockStatus", "srv1");
  // The first y answers the unlock question, the next 17 answer the counted questions, and the
  // final n declines the commit.
  std::string out =
      Check({}, "y" + std::string(17, 'y') + "n", EXIT_ERRORS_LEFT);
  std::string expected =
      Expected(std::string(17, 'Y'),
               "17 errors was found, 17 errors was corrected\n"
               "All errors in database was fixed\n"
               "Commit changes (Y/N) N\n"
               "Rolling back changes...\n"
               "All changes made to database was cancelled\n"
               "Database check completed\n");
  // The first '*' in the output starts the first stage line, so the lock lines are inserted just
  // before it.
  expected.insert(expected.find('*'),
                  "Database is locked by server srv1 []\n"
                  "Do you wish to force database unlock? (Y/N) Y\n"
                  "Database lock removed\n");
  EXPECT_EQ(out, expected);
  ExpectUnrepaired();
  // The rollback leaves the forced unlock in place.
  EXPECT_EQ(db_->Scalar("SELECT var_value FROM config WHERE "
                        "var_name='DBLockStatus'"),
            "UNLOCKED");
}

TEST_P(CheckRunTest, MixedAnswersGiveFixedAndErrorStages) {
  // One answer per counted question: node 12's link offer and then its
  // deletion are both declined, interface 32 and event 4100 are kept.
  std::string counted =
      "YNY"
      "NY"
      "Y"
      "Y"
      "Y"
      "YY"
      "YNYY"
      "YY";
  // The typed keys are the counted answers in lower case, plus the extra n and the commit y added
  // below.
  std::string keys;
  for (char c : counted) keys += static_cast<char>(tolower(c));
  keys.insert(1, "n");  // the uncounted link offer
  keys += "y";          // commit
  std::string out = Check({}, keys, EXIT_ERRORS_LEFT);
  // Node 11's created row raises a second question in stage 6, while interface 32's declined one
  // does not, giving 16 questions. The three N answers leave 13 corrected.
  EXPECT_EQ(out, Expected(counted,
                          "16 errors was found, 13 errors was corrected\n"
                          "Database still contain errors\n"
                          "Commit changes (Y/N) Y\n"
                          "Committing changes...\n"
                          "Changes was successfully committed to database\n"
                          "Database check completed\n"));
  // Node 11 got its properties row.
  EXPECT_EQ(Count("object_properties WHERE object_id=11"), "1");
  // Nodes 12 and 13 both answered N to deletion in Expected's layout, yet only one remains, which
  // follows the actual order of the typed keys.
  EXPECT_EQ(Count("nodes WHERE id IN (12,13)"), "1");
  // Only event 4100 was kept, so three of the four rows remain.
  EXPECT_EQ(Count("policy_event_list"), "3");
}

INSTANTIATE_BACKEND_SUITE(CheckRunTest);

}  // namespace
