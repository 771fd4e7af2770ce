// A minimal passive-mode FTP client: one login per item, a download that
// resumes a partly fetched file with REST. Download thread only.
#pragma once

#include <netinet/in.h>
#include <stddef.h>
#include <stdint.h>

// Filled by the download thread from the cloud server's answer.
struct FtpLoginRecord {
    char host[16];  // dotted IPv4 text
    int32_t port;   // 21
    char user[30];
    char password[30];
};
static_assert(sizeof(FtpLoginRecord) == 80, "the login record is 80 bytes");

// Connection state; a socket is -1 while closed.
extern int sockfd_ctrl;
extern int sockfd_data;
extern struct sockaddr_in Ftp_Server_ctrl_addr;
extern struct sockaddr_in Ftp_Server_data_addr;
extern char ServerIP[64];
extern char User[64];
extern char Passwd[64];
extern uint16_t ServerPort;
extern char MsgBuffer[1024];  // the last reply on the control connection
extern char DataBuffer[1024];  // one receive of the data connection

// Sends "command[ argument]\r\n"; the bytes sent, 0 without a command, -1 when
// the line would hold CR, LF or more than 1024 bytes (nothing is sent) or the
// send failed.
int SendControlCommand(const char* command, const char* argument);
// Reads one whole reply (every line of a multi-line one) into MsgBuffer; its
// code, or 0 when there is none, after a time-out or when the server closed.
int GetReplyMsg();
void FillServerAddr(const char* ip, uint16_t port, struct sockaddr_in* out);
int CreateControlConnection();
int CreateDataConnection();
// PASV: the data port, or 0.
int passive();
// 0 logged in, 1 failed.
int Ftp_Cmd_Start(const FtpLoginRecord* login);
// type 1 is a song (pause and delete apply). 0 complete, 1 failed,
// 2 incomplete (the next attempt resumes), 3 deleted.
int Ftp_Cmd_Download(const char* local_path, const char* remote_path, uint32_t size_low, uint32_t size_high,
                     int type);
void Ftp_Cmd_Quit();
// The last reply code.
int Ftp_Cmd_Upload(const char* local_path, const char* remote_name, int size_kb);
int ErrorExit(const char* text);
// Closes whichever of the two connections is open (after every item).
void Ftp_Close_Sockets();

// The reply parsers, on a buffer.
// One reply assembled from the control connection's bytes, in any pieces.
struct FtpReplyReader {
    char text[1024];   // the reply so far, NUL-terminated (at most 1023 bytes)
    size_t length;     // bytes in text
    size_t total;      // bytes of the reply seen, kept or not
    char head[4];      // the first 4 bytes of the current line
    size_t line_pos;   // bytes of the current line seen
    int first_code;    // code of the first line, -1 before it ended
    bool multi;        // the first line was "ddd-"
    bool done;
    int code;          // when done
};
void Ftp_Reply_Reset(FtpReplyReader* r);
// Takes bytes until the reply is complete; returns how many it took (the rest
// belong to the next reply).
size_t Ftp_Reply_Feed(FtpReplyReader* r, const char* data, size_t size);
// The data port of a 227 reply's text, or 0: p1 * 256 + p2 of the last group
// h1,h2,h3,h4,p1,p2 of six numbers.
int Ftp_Pasv_Port(const char* reply);
// True when text may go onto the control line: no CR, LF, and a NUL within
// `size` bytes.
bool Ftp_Text_Safe(const char* text, size_t size);

